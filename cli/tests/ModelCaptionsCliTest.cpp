// diff --captions names each change as the editor shows it for the file's model: the caption,
// range, factor and unit the model and its protocol give the control, in both languages.
#include "tests/support/Isolation.h"
#include "MkctlRun.h"

#include "model/MK.h"
#include "model/SettingsFile.h"
#include "review/Changes.h"
#include "util/Lang.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using mkctl_test::RunMkctl;
namespace fs = std::filesystem;

class ModelCaptions : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("mk-captions-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

struct Case {
    const char* device;
    const char* variant;
    const char* base;  // settings of the file before (the protocol)
    const char* edit;  // the user's change
    const char* en;    // the lines diff --captions gives
    const char* ru;
};

const Case kCases[] = {
    // 24 V: the battery limits' ranges are those of a 24 V system.
    {"0x8002", "0", "Protocol=0", "UaccLowLimit=230",
     "Limits\n  Low batt.voltage, V (UaccLowLimit): 11.5 V (stored 115, outside 18.0..27.8 V) -> 23.0 V\n",
     "Границы\n  Низкое напряжение АКБ, В (UaccLowLimit): 11.5 В (хранится 115, вне 18.0..27.8 В) -> 23.0 В\n"},
    // No distance counters: the air filter counter is the service counter, in tenths.
    {"0x0D01", "0", "Protocol=0", "AirFiltCntK=25", "TS\n  TS th.km (AirFiltCntK): 1.500 th.km -> 2.500 th.km\n",
     "ТО\n  ТО тыс.км (AirFiltCntK): 1.500 тыс.км -> 2.500 тыс.км\n"},
    // Hourly expense and trim: the acceleration field and the hybrid temperature fields.
    {"0x0E01", "0", "Protocol=0", "Vel100=10 InvTemperLimit=5",
     "Limits\n  Expense 100/h (Vel100): 100 (stored 100, outside 5..15) -> 10\n"
     "  Trim: low limit (InvTemperLimit): 120 (stored 120, outside -9..90) -> 5\n",
     "Границы\n  Расх 100/час (Vel100): 100 (хранится 100, вне 5..15) -> 10\n"
     "  Трим: нижний предел (InvTemperLimit): 120 (хранится 120, вне -9..90) -> 5\n"},
    // A cutter's single alarm group (both halves of its slot) is one row.
    {"0x8005", "0", "Protocol=0", "Vel100=12 AlarmParams[26]=9",
     "Limits\n  Expense 100/h (Vel100): 100 (stored 100, outside 5..15) -> 12\nSystems\n  Fire (AlarmParams[26]): O -> N\n",
     "Границы\n  Расх 100/час (Vel100): 100 (хранится 100, вне 5..15) -> 12\nСистемы\n  ПШ Пожар (AlarmParams[26]): О -> Н\n"},
    // Hybrid protocol: the battery heating, the electric motor, the engine pump.
    {"0x0105", "6", "Protocol=1", "HybridCoolHVB=1 RetarderOilTemperLimit=100 AlarmParams[17]=9",
     "Limits\n  T el.motor, C (RetarderOilTemperLimit): 165 °C -> 100 °C\n  HVB heating (HybridCoolHVB): off -> on\n"
     "Sounds\n  Engine pump: first (AlarmParams[17]): O -> N\n  Engine pump: next (AlarmParams[17]): O -> N\n",
     "Границы\n  Т эл.двиг., С (RetarderOilTemperLimit): 165 °C -> 100 °C\n  Нагр.ВВБ (HybridCoolHVB): откл -> вкл\n"
     "Озвуч.сообщения\n  Помпа ДВС: первое (AlarmParams[17]): О -> Н\n  Помпа ДВС: последующие (AlarmParams[17]): О -> Н\n"},
    // Marine protocol 222: water and engine temperatures in the coolant and retarder fields.
    {"0x0E01", "0", "Protocol=4", "LiqTemperLimit=90 RetarderOilTemperLimit=80",
     "Limits\n  Twater, C (LiqTemperLimit): 115 °C -> 90 °C\n  T eng., C (RetarderOilTemperLimit): 165 °C -> 80 °C\n",
     "Границы\n  Тводы, C (LiqTemperLimit): 115 °C -> 90 °C\n  Т двиг., С (RetarderOilTemperLimit): 165 °C -> 80 °C\n"},
    // x1 screens: each box is named by the protocol's parameter.
    {"0x0E01", "0", "Protocol=0", "ShowDisp_1=4294967294,0",
     "Display › Divers\n  Show x1: Time/Trip (ShowDisp_1[0] bit 0): on -> off\n",
     "Дисплей › Разное\n  Показывать x1: Время/Поез. (ShowDisp_1[0] bit 0): вкл -> откл\n"},
    // The x1 strip keeps its four entries in the x7 field: filed under the x1 page; the x7
    // places past the strip are not shown.
    {"0x0E01", "0", "Protocol=0", "DispParams7[0]=10 DispParams7[9]=10",
     "Display › Displays x 1\n  Display 1: place 1 (DispParams7[0]): Time/Trip -> BattVolt\n"
     "  Display 2: place 3 (not shown for this model) (DispParams7[9]): Tair/wat/eng -> BattVolt\n",
     "Дисплей › Дисплеи х1\n  Дисплей 1: место 1 (DispParams7[0]): Время/Поез. -> Напр.АКБ\n"
     "  Дисплей 2: место 3 (не показывается для этой модели) (DispParams7[9]): Твоз/вод/дв -> Напр.АКБ\n"},
    // x3 screens under the x3 page; the additional systems by the names the page lists.
    {"0x0D01", "0", "Protocol=0", "DispParams7[7]=10 BlocksMask[1]=1 BlocksMask[3]=2",
     "Display › Displays x 3\n  Display 2: large (DispParams7[7]): Eng.speed -> BattVolt\n"
     "Add.systems\n  Иммо АПС-4 (BlocksMask[1] bit 0): not selected -> selected\n"
     "  Таката (подушки) (BlocksMask[3] bit 1): not selected -> selected\n",
     "Дисплей › Дисплеи х3\n  Дисплей 2: крупно (DispParams7[7]): Обороты -> Напр.АКБ\n"
     "Допсистемы\n  Иммо АПС-4 (BlocksMask[1] bit 0): не выбрана -> выбрана\n"
     "  Таката (подушки) (BlocksMask[3] bit 1): не выбрана -> выбрана\n"},
    // What the editor's opening puts right is listed under its own heading, after the edits.
    {"0x0001", "1", "TarirLeng=200 ProtocolMirror=3", "TarirLeng=0 ProtocolMirror=0 VelocityLimit=60",
     "Limits\n  Speed, km/h (VelocityLimit): 80 km/h -> 120 km/h\nTidied by the editor\n"
     "  Fuel / Tare points qnt (TarirLeng): 200 (stored 200, outside 0..68) -> 0\n  Other settings / ProtocolMirror: 3 -> 0\n",
     "Границы\n  Скорость, км/час (VelocityLimit): 80 км/час -> 120 км/час\nИсправлено редактором\n"
     "  Бак / Количество точек тарировки (TarirLeng): 200 (хранится 200, вне 0..68) -> 0\n"
     "  Прочие настройки / ProtocolMirror: 3 -> 0\n"},
    // Source and display rules: no gas, no tank compensation without its tank type (a setting),
    // the x7 boxes on an x1 model.
    {"0x0E01", "0", "Protocol=0", "OptionBits=33024 ShowDisp_7=14",
     "Resources\n  Compens. V batt. (not shown with these settings) (OptionBits bit 15): on -> off\n"
     "  Gas/Petrol mode on (not shown for this model) (OptionBits bit 8): off -> on\n"
     "Display › Divers\n  Show x7: #1 (not shown for this model) (ShowDisp_7 bit 0): on -> off\n",
     "Источники\n  Компенсац. Uбс (не показывается при этих настройках) (OptionBits bit 15): вкл -> откл\n"
     "  Включить режим Газ/Бензин (не показывается для этой модели) (OptionBits bit 8): откл -> вкл\n"
     "Дисплей › Разное\n  Показывать x7: #1 (не показывается для этой модели) (ShowDisp_7 bit 0): вкл -> откл\n"},
    // No second tank, a start lock in place of the ignition lock choice; the x7 boxes are the
    // x3 boxes, the fourth has no screen.
    {"0x0D01", "0", "Protocol=0", "OptionBits=65 ShowDisp_7=6",
     "Resources\n  Use tank 2 (not shown for this model) (OptionBits bit 6): off -> on\n"
     "  Ignition lock (not shown for this model) (OptionBits bit 0): Phys. -> Virt.\n"
     "Display › Divers\n  Show x3: #1 (ShowDisp_7 bit 0): on -> off\n"
     "  Show x3: #4 (not shown for this model) (ShowDisp_7 bit 3): on -> off\n",
     "Источники\n  Использовать бак 2 (не показывается для этой модели) (OptionBits bit 6): откл -> вкл\n"
     "  Замок зажигания (не показывается для этой модели) (OptionBits bit 0): Физич. -> Вирт.\n"
     "Дисплей › Разное\n  Показывать x3: #1 (ShowDisp_7 bit 0): вкл -> откл\n"
     "  Показывать x3: #4 (не показывается для этой модели) (ShowDisp_7 bit 3): вкл -> откл\n"},
    // The carburettor protocol (254) counts pulses per revolution in place of the tachometer.
    {"0x0E01", "0", "Protocol=11 RevolutionsMeth=1", "ForsCoef=2 ForsCoefCarb=2",
     "Correction\n  Tachometer (not shown for this model) (ForsCoef): 1 -> 2\n"
     "  Pulses by rev. (ForsCoefCarb): 0.0 (stored 0, outside 0.5..12.0) -> 1.0\n",
     "Поправки\n  Тахометр (не показывается для этой модели) (ForsCoef): 1 -> 2\n"
     "  Имп. на оборот (ForsCoefCarb): 0.0 (хранится 0, вне 0.5..12.0) -> 1.0\n"},
    // Rows only the current settings hide are named so, rows the model hides as before; where
    // both hide a row, the model's reason. The tachometer and polarity need an injector source,
    // the lock level the virtual lock; the carburettor protocol has no tachometer at all.
    {"0x0E01", "0", "Protocol=0 ForsPosFlag=0 LockTypeLevel=1", "ForsCoef=2 ForsPosFlag=1 LockTypeLevel=2",
     "Correction\n  Polarity (not shown with these settings) (ForsPosFlag): + -> -\n"
     "  Tachometer (not shown with these settings) (ForsCoef): 1 -> 2\n"
     "Resources\n  Ignition lock level (not shown with these settings) (LockTypeLevel): 1 -> 2\n",
     "Поправки\n  Полярность форсунки (не показывается при этих настройках) (ForsPosFlag): + -> -\n"
     "  Тахометр (не показывается при этих настройках) (ForsCoef): 1 -> 2\n"
     "Источники\n  Уровень виртуального замка (не показывается при этих настройках) (LockTypeLevel): 1 -> 2\n"},
    {"0x0E01", "0", "Protocol=11", "ForsCoef=2",
     "Correction\n  Tachometer (not shown for this model) (ForsCoef): 1 -> 2\n",
     "Поправки\n  Тахометр (не показывается для этой модели) (ForsCoef): 1 -> 2\n"},
    // The universal protocol shows the engine temperature limit and alarm only with the
    // temperature signed "eng"; a model without that choice never shows them.
    {"0x0E01", "0", "Protocol=13 AirWaterShow=0", "LiqTemperLimit=90 AlarmParams[10]=9",
     "Limits\n  Teng., C (not shown with these settings) (LiqTemperLimit): 115 °C -> 90 °C\n"
     "Sounds\n  Engine overheat: first (not shown with these settings) (AlarmParams[10]): O -> N\n"
     "  Engine overheat: next (not shown with these settings) (AlarmParams[10]): O -> N\n",
     "Границы\n  Тдв., С (не показывается при этих настройках) (LiqTemperLimit): 115 °C -> 90 °C\n"
     "Озвуч.сообщения\n  Перегрев двиг.: первое (не показывается при этих настройках) (AlarmParams[10]): О -> Н\n"
     "  Перегрев двиг.: последующие (не показывается при этих настройках) (AlarmParams[10]): О -> Н\n"},
    {"0x0D01", "0", "Protocol=6 AirWaterShow=0", "LiqTemperLimit=90",
     "Limits\n  Teng., C (not shown for this model) (LiqTemperLimit): 115 °C -> 90 °C\n",
     "Границы\n  Тдв., С (не показывается для этой модели) (LiqTemperLimit): 115 °C -> 90 °C\n"},
    // No voice, no parking sensor type.
    {"0x0301", "0", "Protocol=0", "SoundVolume=3 ParkType=1",
     "Sounds\n  Sound volume (not shown for this model) (SoundVolume): 0 -> 3\n"
     "Parctronic\n  Type (not shown for this model) (ParkType): PT -> PU\n",
     "Озвуч.сообщения\n  Громкость (не показывается для этой модели) (SoundVolume): 0 -> 3\n"
     "Парковка\n  Тип  (не показывается для этой модели) (ParkType): PT -> PU\n"},
};

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        const size_t sp = s.find(' ', at);
        out.push_back(s.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
        if (sp == std::string::npos) break;
        at = sp + 1;
    }
    return out;
}

TEST_F(ModelCaptions, DiffNamesEachChangeAsTheModelsEditorShowsIt) {
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.edit);
        const std::string factory = P("factory" + std::to_string(n) + ".trvs");
        const std::string before = P("before" + std::to_string(n) + ".trvs");
        const std::string after = P("after" + std::to_string(n) + ".trvs");
        ++n;
        ASSERT_EQ(RunMkctl({"new", "--device", c.device, "--variant", c.variant, "-o", factory}).code, 0);
        std::vector<std::string> set = {"set", factory};
        for (const std::string& w : Words(c.base)) set.push_back(w);
        set.insert(set.end(), {"-o", before});
        ASSERT_EQ(RunMkctl(set).code, 0);
        set = {"set", before};
        for (const std::string& w : Words(c.edit)) set.push_back(w);
        set.insert(set.end(), {"-o", after});
        const auto s = RunMkctl(set);
        ASSERT_EQ(s.code, 0) << s.err;
        for (const bool english : {true, false}) {
            const auto r = RunMkctl({"--lang", english ? "en" : "ru", "diff", "--captions", before, after});
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_EQ(r.out, english ? c.en : c.ru);
            // The review window lists the rows of the same list.
            mk::TMK a, b;
            mk::LoadSettingsFile(a, before);
            mk::LoadSettingsFile(b, after);
            const bool was = mk::EnglishVersion;
            mk::EnglishVersion = english;
            const std::string listed = mk::ChangesText(mk::ListChanges(a.Image, b.Image, mk::ModelTexts(b.DeviceCode, b.Image)));
            mk::EnglishVersion = was;
            EXPECT_EQ(listed, r.out);
        }
    }
}

} // namespace
