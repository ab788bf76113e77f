#include "setup/field_edit.h"

#include "screen/field_editor.h"
#include "screen/selection_menu.h"

void editTextField(int16_t item, char* field, size_t fieldSize, int16_t width) {
    moveToValueColumn(item);
    drawFieldFrame(width);
    editFieldText(field, fieldSize, width, ValueEditColumns);
}

void editNumberField(int16_t item, char* text, int16_t width) {
    moveToValueColumn(item);
    drawFieldFrame(width);
    editNumber(text, width);
}
