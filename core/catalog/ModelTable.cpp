// Device model table: project name, capabilities and protocol list for each model code and
// firmware variant. The order of every protocol list is stored in the MK's settings.
#include "catalog/ProtsTables.h"

namespace mk::prots {
namespace {

using enum Cap;
using enum VariantRule;

// Protocol lists, each shared by the models named above it.
// 0x0001 0: `KT-21`; 0x0003 0: `KT-21B`
constexpr std::string_view kProtsKT21 =
    "11 16 12 15 13 1 14 21 22 36 37 38 48 41 42 43 44 45 46 47 49 50 61 62 63 64 65 82 83 84 85 86 87 88 89 90 91 92 93 94 95 81 96 101 103 104 105 111 113 116 117 118 121 122 123 124 125 126 127 128 131 132 141 142 151 152 171 172 255";
// 0x0001 1: `KT-21_R`; 0x0003 1: `KT-21B_R`; 0x0101 1: `KT-23_R`; 0x0103 1: `KT-23B_R`
constexpr std::string_view kProtsKT21_R =
    "11 16 13 1 22 29 31 32 33 48 51 41 42 43 44 45 46 47 49 50 61 103 104 105 171 172 255";
// 0x0001 2: `KT-21_E`; 0x0003 2: `KT-21B_E`; 0x0101 2: `KT-23_E`; 0x0103 2: `KT-23B_E`
constexpr std::string_view kProtsKT21_E =
    "15 36 37 38 65 82 83 84 85 86 87 88 89 90 91 92 93 94 95 81 96 121 122 123 124 125 126 127 128";
// 0x0001 3: `KT-21_A`; 0x0003 3: `KT-21B_A`; 0x0101 3: `KT-23_A`; 0x0103 3: `KT-23B_A`
constexpr std::string_view kProtsKT21_A =
    "12 27 62 63 64 111 113 112 116 117 118 131 132 139 141 142 151 152";
// 0x0001 4: `KT-21_RV`; 0x0003 4: `KT-21B_RV`; 0x0101 4: `KT-23_RV`; 0x0103 4: `KT-23B_RV`; 0x0511 4: `KV-61PWMB_RV`
constexpr std::string_view kProtsKT21_RV =
    "11 16 17 31 32 33 41 44 45 61 171 172";
// 0x0001 5: `KT-21_RG`; 0x0003 5: `KT-21B_RG`; 0x0801 5: `KX-47B_RG`; 0x0901 5: `KS-47B_RG`
constexpr std::string_view kProtsKT21_RG =
    "18 13 14 29 48 42 43 46 47 49 50";
// 0x0001 7: `KT-21_O`; 0x0003 7: `KT-21B_O`; 0x0101 7: `KT-24_O`; 0x0103 7: `KT-24B_O`
constexpr std::string_view kProtsKT21_O =
    "1 21 22 101 103 104 105 255";
// 0x0101 0: `KT-23`
constexpr std::string_view kProtsKT23 =
    "11 16 12 15 5 6 13 1 14 21 22 29 36 37 38 48 41 42 43 44 45 46 47 49 50 61 62 63 64 65 82 83 84 85 86 87 88 89 90 91 92 93 94 95 81 96 101 103 104 105 111 113 116 117 118 121 122 123 124 125 126 127 128 131 132 141 142 151 152 171 172 255";
// 0x0101 5: `KT-23_RG`; 0x0103 5: `KT-23B_RG`; 0x0A01 5: `KX-49B_RG`; 0x0B01 5: `KS-49B_RG`
constexpr std::string_view kProtsKT23_RG =
    "18 13 14 48 51 42 43 46 47 49 50";
// 0x0103 0: `KT-23B`
constexpr std::string_view kProtsKT23B =
    "11 16 12 15 13 1 14 21 22 29 36 37 38 48 41 42 43 44 45 46 47 49 50 61 62 63 64 65 82 83 84 85 86 87 88 89 90 91 92 93 94 95 81 96 101 103 104 105 111 113 116 117 118 121 122 123 124 125 126 127 128 131 132 141 142 151 152 171 172 255";
// 0x0104 any: `KT-23Bi`
constexpr std::string_view kProtsKT23Bi =
    "11 16 12 15 13 1 14 21 22 27 29 31 32 33 36 37 38 48 41 42 43 44 45 46 47 49 50 61 62 63 64 65 82 83 84 85 86 87 88 89 90 91 92 93 94 95 81 96 101 103 104 105 111 113 112 116 117 118 121 122 123 124 125 126 127 128 131 132 139 141 142 151 152 171 172 255";
// 0x0105 6: `KT-23B_H`; 0x8003 any: (no name)
constexpr std::string_view kProtsKT23B_H =
    "12 230 234 231 232 235 236 237 233 238 244 240 243 239 241 242 1";
// 0x0201 any: `KS-31A`; 0x0202 any: `KS-31B`; 0x0301 any: `KS-33A`; 0x0302 any: `KS-33B`; 0x0601 any: `KX-45B`; 0x0701 any: `KS-45B`
constexpr std::string_view kProtsKS31A =
    "41 44 45 61 102";
// 0x0401 any: `KX-41B`
constexpr std::string_view kProtsKX41B =
    "29 31 32 33 36 37 38 48 41 42 43 44 45 46 47 49 50 61 62 63 64 65 81 103 104 105 255";
// 0x0501 any: `KV-61B`
constexpr std::string_view kProtsKV61B =
    "11 16 12 13 1 29 31 32 33 36 37 38 48 41 42 43 44 45 46 47 49 50 61 62 63 65 103 104 105 131 132 171 172 255";
// 0x0511 0: `KV-61PWMB`
constexpr std::string_view kProtsKV61PWMB =
    "11 16 12 5 6 13 1 29 31 32 33 36 37 38 48 41 42 43 44 45 46 47 49 50 61 62 63 65 103 104 105 131 132 162 171 172 255";
// 0x0511 1: `KV-61PWMB_R`
constexpr std::string_view kProtsKV61PWMB_R =
    "11 16 13 1 29 31 32 33 48 51 41 42 43 44 45 46 47 49 50 61 103 104 105 162 171 172 255";
// 0x0511 2: `KV-61PWMB_E`
constexpr std::string_view kProtsKV61PWMB_E =
    "12 36 37 38 62 63 65 131 132";
// 0x0511 5: `KV-61PWMB_RG`
constexpr std::string_view kProtsKV61PWMB_RG =
    "18 13 29 48 51 42 43 46 47 49 50";
// 0x0511 7: `KV-61PWMB_O`
constexpr std::string_view kProtsKV61PWMB_O =
    "1 103 104 105 162 255";
// 0x0512 6: `KV-61PWMB_H`
constexpr std::string_view kProtsKV61PWMB_H =
    "12 230 234 231 232 235 236 237 233 238 244 240 243 239 241 242 1 162";
// 0x0681 any: `KX-45BCAN`; 0x0781 any: `KS-45BCAN`
constexpr std::string_view kProtsKX45BCAN =
    "7 41 44 45 61 102";
// 0x0801 0: `KX-47B`; 0x0901 0: `KS-47B`
constexpr std::string_view kProtsKX47B =
    "18 12 13 1 14 29 48 41 42 43 44 45 46 47 49 50 61 103 104 105";
// 0x0801 1: `KX-47B_R`; 0x0901 1: `KS-47B_R`
constexpr std::string_view kProtsKX47B_R =
    "13 1 29 48 51 41 42 43 44 45 46 47 49 50 61 103 104 105";
// 0x0801 2: `KX-47B_E`; 0x0901 2: `KS-47B_E`
constexpr std::string_view kProtsKX47B_E =
    "12 51";
// 0x0801 4: `KX-47B_RV`; 0x0901 4: `KS-47B_RV`
constexpr std::string_view kProtsKX47B_RV =
    "17 41 44 45 61";
// 0x0801 6: `KX-47B_O`; 0x0901 6: `KS-47B_O`; 0x0A01 6: `KX-49B_O`; 0x0B01 6: `KS-49B_O`
constexpr std::string_view kProtsKX47B_O =
    "1 103 104 105";
// 0x0A01 0: `KX-49B`; 0x0B01 0: `KS-49B`
constexpr std::string_view kProtsKX49B =
    "11 16 12 13 1 14 29 36 37 38 48 41 42 43 44 45 46 47 61 65 81 103 104 105 131 132 171 172";
// 0x0A01 1: `KX-49B_R`; 0x0B01 1: `KS-49B_R`
constexpr std::string_view kProtsKX49B_R =
    "11 16 13 1 29 48 51 41 42 43 44 45 46 47 61 103 104 105 171 172";
// 0x0A01 2: `KX-49B_E`; 0x0B01 2: `KS-49B_E`
constexpr std::string_view kProtsKX49B_E =
    "12 36 37 38 65 81 131 132";
// 0x0A01 4: `KX-49B_RV`; 0x0B01 4: `KS-49B_RV`
constexpr std::string_view kProtsKX49B_RV =
    "11 16 17 41 44 45 61 171 172";
// 0x0A01 10: `KX-49B_W`
constexpr std::string_view kProtsKX49B_W =
    "11 16 12 13 1 14 27 29 36 37 38 48 41 42 43 44 45 46 47 61 65 81 103 104 105 131 132 171 172 255";
// 0x0C01 0: `KX-49B_WS`
constexpr std::string_view kProtsKX49B_WS =
    "63 220 221";
// 0x0D01 any: `KX-51`
constexpr std::string_view kProtsKX51 =
    "14 20 51 63 220 221 255";
// 0x0E01 any: `KX-55W`
constexpr std::string_view kProtsKX55W =
    "14 19 51 220 222 223 224 225 228 226 9 254 227 255";
// 0x0F01 any: `KX-52`
constexpr std::string_view kProtsKX52 =
    "14 19 51 220 222 223 224 226 9 254 227 255";
// 0x1001 any: `KX-55M`
constexpr std::string_view kProtsKX55M =
    "14 19 51 220 222 224 225 228 226 9 254 227 255";
// 0x8001 any: (no name); 0x8002 any: (no name); 0x8004 any: (no name)
constexpr std::string_view kProts8001 =
    "11 16 18 180 181 12 15 5 6 13 1 17 14 19 21 22 27 29 31 32 33 36 37 38 48 51 41 42 43 44 45 46 47 49 50 61 62 63 64 65 82 83 84 85 86 87 88 89 90 91 92 93 94 95 81 96 101 103 104 105 111 113 112 116 117 118 121 122 123 124 125 126 127 128 131 132 139 141 142 151 152 171 172 255";
// 0x8005 any: (no name); 0x8006 any: (no name)
constexpr std::string_view kProts8005 =
    "1 14 19 48 51 41 42 43 46 47 61 103 104 105 111 113 220 222 223 224 225 228 226 9 254 227 255";

// A row is picked by model code and firmware variant together. Number rows want an exact variant,
// Any rows cover the whole code (their 0 is no variant), and Other rows cover variants with no row
// of their own. For code 0x0801, variant 4 is KX-47B_RV, while variant 3 falls to Other: empty
// name, no CanBus, empty list. That Other row stands before variants 4, 5 and 6, so an exact match
// has to win over it whatever the row order. Capabilities are spelled out in full per row, nothing
// is inherited from variant 0. Lists are shared, so editing kProtsKT21_RG changes four models.
constexpr ModelRow kModels[] = {
    {0x0001, Number, 0, "KT-21", Caps({CanBus}), kProtsKT21},
    {0x0001, Number, 1, "KT-21_R", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_R},
    {0x0001, Number, 2, "KT-21_E", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_E},
    {0x0001, Number, 3, "KT-21_A", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_A},
    {0x0001, Number, 4, "KT-21_RV", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RV},
    {0x0001, Number, 5, "KT-21_RG", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RG},
    {0x0001, Number, 7, "KT-21_O", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_O},
    {0x0003, Number, 0, "KT-21B", Caps({CanBus}), kProtsKT21},
    {0x0003, Number, 1, "KT-21B_R", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_R},
    {0x0003, Number, 2, "KT-21B_E", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_E},
    {0x0003, Number, 3, "KT-21B_A", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_A},
    {0x0003, Number, 4, "KT-21B_RV", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RV},
    {0x0003, Number, 5, "KT-21B_RG", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RG},
    {0x0003, Number, 7, "KT-21B_O", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_O},
    {0x0101, Number, 0, "KT-23", Caps({CanBus}), kProtsKT23},
    {0x0101, Number, 1, "KT-23_R", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_R},
    {0x0101, Number, 2, "KT-23_E", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_E},
    {0x0101, Number, 3, "KT-23_A", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_A},
    {0x0101, Number, 4, "KT-23_RV", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RV},
    {0x0101, Number, 5, "KT-23_RG", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT23_RG},
    {0x0101, Number, 7, "KT-24_O", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_O},
    {0x0103, Number, 0, "KT-23B", Caps({CanBus}), kProtsKT23B},
    {0x0103, Number, 1, "KT-23B_R", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_R},
    {0x0103, Number, 2, "KT-23B_E", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_E},
    {0x0103, Number, 3, "KT-23B_A", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_A},
    {0x0103, Number, 4, "KT-23B_RV", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RV},
    {0x0103, Number, 5, "KT-23B_RG", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT23_RG},
    {0x0103, Number, 7, "KT-24B_O", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_O},
    {0x0104, Any, 0, "KT-23Bi", Caps({CanBus, Taximeter, Oscilloscope}), kProtsKT23Bi},
    {0x0105, Number, 6, "KT-23B_H", Caps({CanBus, AdditionalSystems, Taximeter, Oscilloscope, Hybrid}), kProtsKT23B_H},
    {0x0201, Any, 0, "KS-31A", Caps({NoParkType, NoVelocitySensor, NoGas, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKS31A},
    {0x0202, Any, 0, "KS-31B", Caps({NoVelocitySensor, NoGas, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKS31A},
    {0x0301, Any, 0, "KS-33A", Caps({NoParkType, NoVoice, NoVelocitySensor, NoGas, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKS31A},
    {0x0302, Any, 0, "KS-33B", Caps({NoVoice, NoVelocitySensor, NoGas, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKS31A},
    {0x0401, Any, 0, "KX-41B", Caps({NoVoice, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX41B},
    {0x0501, Any, 0, "KV-61B", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter}), kProtsKV61B},
    {0x0511, Number, 0, "KV-61PWMB", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter}), kProtsKV61PWMB},
    {0x0511, Number, 1, "KV-61PWMB_R", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter}), kProtsKV61PWMB_R},
    {0x0511, Number, 2, "KV-61PWMB_E", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter}), kProtsKV61PWMB_E},
    {0x0511, Number, 4, "KV-61PWMB_RV", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter}), kProtsKT21_RV},
    {0x0511, Number, 5, "KV-61PWMB_RG", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter}), kProtsKV61PWMB_RG},
    {0x0511, Number, 7, "KV-61PWMB_O", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter}), kProtsKV61PWMB_O},
    {0x0512, Number, 6, "KV-61PWMB_H", Caps({NoVoice, CanBus, AdditionalSystems, Taximeter, Hybrid}), kProtsKV61PWMB_H},
    {0x0601, Any, 0, "KX-45B", Caps({NoVoice, NoAirTemperCorr, LowBeamControl, NoVelocitySensor, NoGas, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKS31A},
    {0x0681, Any, 0, "KX-45BCAN", Caps({NoVoice, NoAirTemperCorr, LowBeamControl, NoVelocitySensor, NoGas, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX45BCAN},
    {0x0701, Any, 0, "KS-45B", Caps({NoAirTemperCorr, LowBeamControl, NoVelocitySensor, NoGas, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKS31A},
    {0x0781, Any, 0, "KS-45BCAN", Caps({NoAirTemperCorr, LowBeamControl, NoVelocitySensor, NoGas, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX45BCAN},
    {0x0801, Number, 0, "KX-47B", Caps({NoVoice, LowBeamControl, NoVelocitySensor, Tank2, CanBus, Oscilloscope}), kProtsKX47B},
    {0x0801, Number, 1, "KX-47B_R", Caps({NoVoice, LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_R},
    {0x0801, Number, 2, "KX-47B_E", Caps({NoVoice, LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_E},
    {0x0801, Other, 0, "", Caps({NoVoice, LowBeamControl, NoVelocitySensor, Tank2, Oscilloscope}), {}},
    {0x0801, Number, 4, "KX-47B_RV", Caps({NoVoice, LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_RV},
    {0x0801, Number, 5, "KX-47B_RG", Caps({NoVoice, LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RG},
    {0x0801, Number, 6, "KX-47B_O", Caps({NoVoice, LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_O},
    {0x0901, Number, 0, "KS-47B", Caps({LowBeamControl, NoVelocitySensor, Tank2, CanBus, Oscilloscope}), kProtsKX47B},
    {0x0901, Number, 1, "KS-47B_R", Caps({LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_R},
    {0x0901, Number, 2, "KS-47B_E", Caps({LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_E},
    {0x0901, Other, 0, "", Caps({LowBeamControl, NoVelocitySensor, Tank2, Oscilloscope}), {}},
    {0x0901, Number, 4, "KS-47B_RV", Caps({LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_RV},
    {0x0901, Number, 5, "KS-47B_RG", Caps({LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT21_RG},
    {0x0901, Number, 6, "KS-47B_O", Caps({LowBeamControl, NoVelocitySensor, Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_O},
    {0x0A01, Number, 0, "KX-49B", Caps({NoVoice, NoVelocitySensor, CanBus, Taximeter, Oscilloscope}), kProtsKX49B},
    {0x0A01, Number, 1, "KX-49B_R", Caps({NoVoice, NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX49B_R},
    {0x0A01, Number, 2, "KX-49B_E", Caps({NoVoice, NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX49B_E},
    {0x0A01, Other, 0, "", Caps({NoVoice, NoVelocitySensor, Taximeter, Oscilloscope}), {}},
    {0x0A01, Number, 4, "KX-49B_RV", Caps({NoVoice, NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX49B_RV},
    {0x0A01, Number, 5, "KX-49B_RG", Caps({NoVoice, NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT23_RG},
    {0x0A01, Number, 6, "KX-49B_O", Caps({NoVoice, NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_O},
    {0x0A01, Number, 10, "KX-49B_W", Caps({NoVoice, NoVelocitySensor, UniversalInput, NoParktronic, NoGas, CanBus}), kProtsKX49B_W},
    {0x0B01, Number, 0, "KS-49B", Caps({NoVelocitySensor, CanBus, Taximeter, Oscilloscope}), kProtsKX49B},
    {0x0B01, Number, 1, "KS-49B_R", Caps({NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX49B_R},
    {0x0B01, Number, 2, "KS-49B_E", Caps({NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX49B_E},
    {0x0B01, Other, 0, "", Caps({NoVelocitySensor, Taximeter, Oscilloscope}), {}},
    {0x0B01, Number, 4, "KS-49B_RV", Caps({NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX49B_RV},
    {0x0B01, Number, 5, "KS-49B_RG", Caps({NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKT23_RG},
    {0x0B01, Number, 6, "KS-49B_O", Caps({NoVelocitySensor, CanBus, AdditionalSystems, Taximeter, Oscilloscope}), kProtsKX47B_O},
    {0x0C01, Number, 0, "KX-49B_WS", Caps({NoVoice, NoVelocitySensor, NoParktronic, NoGas, AdditionalSystems, NoKmServiceCounters, VariatorTemp}), kProtsKX49B_WS},
    {0x0C01, Other, 0, "", Caps({NoVoice, NoVelocitySensor}), {}},
    {0x0D01, Any, 0, "KX-51", Caps({NoVoice, NoAirTemperCorr, NoVelocitySensor, NoRevExpenseMeth, NoParktronic, NoGas, NoStopVelocity, NoLightsAlarms, NoGabarInput, CanBus, AdditionalSystems, NoKmServiceCounters, DisplaysX3, Accelerometer, NoFuelLevelSensor, StartLock}), kProtsKX51},
    {0x0E01, Any, 0, "KX-55W", Caps({DisplaysX1, NoVoice, LastVelocityNeedsVirtLock, NoParktronic, NoGas, NoStopVelocity, NoLightsAlarms, NoGabarInput, CanBus, GpsVelocity, NoKmServiceCounters, Accelerometer, Trim, Marine, HourlyExpense, NoVelocityCorr, NmeaConverter}), kProtsKX55W},
    {0x0F01, Any, 0, "KX-52", Caps({DisplaysX1, NoVoice, NoAirTemperCorr, NoVelocitySensor, NoRevExpenseMeth, NoParktronic, NoGas, NoStopVelocity, NoLightsAlarms, NoGabarInput, CanBus, AdditionalSystems, NoKmServiceCounters, Accelerometer, NoFuelLevelSensor, StartLock, Marine, HourlyExpense, NoVelocityCorr, NmeaVelocity, NmeaConverter}), kProtsKX52},
    {0x1001, Any, 0, "KX-55M", Caps({DisplaysX1, NoVoice, LastVelocityNeedsVirtLock, NoParktronic, NoGas, NoStopVelocity, NoLightsAlarms, NoGabarInput, CanBus, GpsVelocity, NoKmServiceCounters, Accelerometer, Trim, Marine, HourlyExpense, NoVelocityCorr, NmeaConverter}), kProtsKX55M},
    {0x8001, Any, 0, "", Caps({Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope, AuxPanel}), kProts8001},
    {0x8002, Any, 0, "", Caps({Tank2, CanBus, J1939Extended, Battery24V, AdditionalSystems, CargoWeight, NoDisplaysX7, Taximeter, Oscilloscope, AuxPanel}), kProts8001},
    {0x8003, Any, 0, "", Caps({Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope, Hybrid, AuxPanel}), kProtsKT23B_H},
    {0x8004, Any, 0, "", Caps({Tank2, CanBus, AdditionalSystems, Taximeter, Oscilloscope, AuxPanel}), kProts8001},
    {0x8005, Any, 0, "", Caps({DisplaysX1, NoVoice, NoParktronic, NoGas, NoLightsAlarms, CanBus, GpsVelocity, NoKmServiceCounters, Accelerometer, Trim, Marine, HourlyExpense, AuxPanel, NmeaConverter, Cutter}), kProts8005},
    {0x8006, Any, 0, "", Caps({DisplaysX1, NoVoice, NoParktronic, NoGas, NoLightsAlarms, CanBus, GpsVelocity, NoKmServiceCounters, Accelerometer, Trim, Marine, HourlyExpense, AuxPanel, NmeaConverter, Cutter}), kProts8005},
};

} // namespace

// The table is private to this source file, and callers reach it through this read-only view.
// Nothing is copied: the span points at constexpr storage that lives as long as the program and is
// ready before dynamic initialisation starts, so it can be used from there too. Rows ascend by
// code and those of one code are adjacent, but the code alone is not a unique key. Some pairs have
// no row: 0x0001 has variants 0 to 5 and 7, so variant 6 finds nothing, and a search must cope
// with that. An empty name does not imply an empty list: 0x8001 has no name but a long list.
std::span<const ModelRow> ModelRows() { return kModels; }

} // namespace mk::prots
