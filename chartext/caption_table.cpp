/*
 * Holds the constant English and Russian captions and picks one column for a language index. Rows
 * are reached by TCaptionRow values, so the table's order must follow the enum's order.
 */
#include "chartext/caption_table.h"

namespace pelvanor::chartext {

const std::array<TCaptionPair, kCaptionRowCount> CaptionTable = {{
    {"Log data scale", " Логарифмическая шкала"},
    {"Smooth mode", "Гладкий режим"},
    {"Display grid point", "Показывать точки"},
    {"Display ColorBar", "Показывать цветовую шкалу"},
    {"Setup", "Настройки"},
    {"Print preview", "Предосмотр печати"},
    {"Save picture", "Сохранить изображение"},
    {"Save XYZ file", "Сохранить XYZ файл"},
    {"Options", "Опции"},
    {"Default", "По умолчанию"},
    {"Fix range", "Фиксировать"},
    {"Save", "Сохранить"},
    {"[Shift+RightClick] axis settings", "[Shift+правая кнопка] настройка оси"},
}};

const char* Caption(TCaptionRow row, int languageIndex) {
  // The row indexes the array directly, so it must be an enum value below kCaptionRowCount.
  const TCaptionPair& pair = CaptionTable[static_cast<std::size_t>(row)];
  return languageIndex == 1 ? pair.Russian : pair.English;
}

}  // namespace pelvanor::chartext
