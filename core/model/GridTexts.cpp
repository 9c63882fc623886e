// Captions of the cells of the grids and previews that the display pages draw themselves.
#include "model/ControlTable.h"

namespace mk {

// The numbers run from 32 to 55 with no gap or repeat, the range taken by the 24 palette indexes
// that follow the 16 colour words of a 56-byte colour scheme. 55 stands out of sequence on the
// first sheet.
const std::vector<ColourSheet>& ColourSheets() {
    // Built once, on the first call, so references and pointers into the list stay valid until the
    // program ends.
    static const std::vector<ColourSheet> sheets = {
        {{"Цифровые дисплеи", "Digital displays"},
         {{32, {"Цвет 1", "Color 1"}}, {33, {"Фон 1", "Background 1"}}, {34, {"Цвет 2", "Color 2"}},
          {35, {"Фон 2", "Background 2"}}, {36, {"Рамка", "Frame"}}, {55, {"Нижн.панель", "Bott.panel"}}}},
        {{"Меню", "Menu"},
         {{37, {"Цвет активного пункта", "Active item color"}}, {38, {"Фон активного пункта", "Active item background"}},
          {39, {"Цвет номера горячего пункта", "Hot item num.color"}}}},
        {{"Графики", "Graphics"},
         {{40, {"Оси / Временные метки", "Axes / timestamps"}}, {41, {"Фон графиков", "Graphic backround"}},
          {42, {"Цвет графика 1", "Graphic 1 color"}}, {43, {"Цвет графика 2", "Graphic 2 color"}},
          {44, {"Фон подписей", "Titles backround"}}}},
        {{"Стрелочный дисплей", "Arrow display"},
         {{45, {"Фон под шкалами", "Scales backround"}}, {46, {"Подписи цвет", "Titles color"}},
          {47, {"Левый циферблат", "Left dial"}}, {48, {"Правый циферблат", "Right dial"}},
          {49, {"Левая шкала", "Left scale"}}, {50, {"Правая шкала", "Right scale"}},
          {51, {"Левая стрелка", "Left arrow"}}, {52, {"Правая стрелка", "Right arrow"}},
          {53, {"Подписи фон", "Titles backround"}}, {54, {"Шкала при большом расходе", "Scale on high exp."}}}},
    };
    return sheets;
}

std::string PaletteRowCaption(int n, bool english) { return (english ? "Color #" : "Цвет #") + std::to_string(n); }

// Any scheme other than 0 gets the night caption; there is no range check.
BiText ColourSchemeCaption(int scheme) { return scheme == 0 ? BiText{"День", "Day"} : BiText{"Ночь", "Night"}; }

BiText HotMenuCaption(int list) {
    // The position is the hot menu list number used by the defaults in ModelConstruction.cpp, so
    // the order must match: 2 depends on the taximeter capability and 3 on the parktronic one.
    static constexpr BiText kLists[4] = {
        {"Параметры", "Parameters"}, {"Средние", "Average"}, {"Таксометр", "Taximeter"}, {"Парктроник", "Parktronic"}};
    return list >= 0 && list < 4 ? kLists[list] : BiText{};
}

std::string ScreenCaption(int screen, bool english) { return (english ? "Display " : "Дисплей ") + std::to_string(screen); }

std::string InfoPanelRowCaption(int row, bool english) { return (english ? "Row " : "Строка ") + std::to_string(row); }

// The caption list may be shorter than the number of places: DispParams6 names just its first
// place, DispParams9 and DispParams7 none. PlaceCaption numbers the rest.
const std::vector<LayoutField>& LayoutFields() {
    static const std::vector<LayoutField> fields = {
        {"DispParams4", "tsParams4", 4,
         {{"вверху слева", "top left"}, {"вверху справа", "top right"}, {"внизу слева", "bottom left"},
          {"внизу справа", "bottom right"}}},
        {"DispParams9", "tsParams9", 9, {}},
        {"DispParams7", "tsParams7", 7, {}},
        {"DispParams6", "tsParams6", 6, {{"крупно", "large"}}},
        {"DispParamsG", "tsParamsG", 2, {{"верхний график", "upper graph"}, {"нижний график", "lower graph"}}},
        {"DispParamsA", "tsParamsA", 2, {{"левый циферблат", "left dial"}, {"правый циферблат", "right dial"}}},
    };
    return fields;
}

// Exact match on the first name of a row. The result points into the static list, so the caller
// must not free it; an unknown name gives nullptr.
const LayoutField* FindLayoutField(std::string_view field) {
    for (const LayoutField& l : LayoutFields())
        if (l.field == field) return &l;
    return nullptr;
}

// Places count from 0 but are shown from 1. For DispParams6, place 0 gives "large" and place 1,
// having no caption, gives "place 2".
std::string PlaceCaption(const LayoutField& l, int place, bool english) {
    if (place >= 0 && size_t(place) < l.placeCaptions.size()) return std::string(l.placeCaptions[size_t(place)].get(english));
    return (english ? "place " : "место ") + std::to_string(place + 1);
}

} // namespace mk
