#include "setup/entry_list_screen.h"

#include "screen/keys.h"
#include "setup/list_commands.h"

void runEntryList(ListView& list, ReferenceTable table, bool (*undoAt)(int16_t index),
                  void (*editAt)(int16_t index)) {
    bool draw = true;
    for (;;) {
        offerListOperations(list);
        if (draw) drawListView(list);
        int16_t chosen = selectFromList(list);
        if (chosen == ListCommandChosen) {
            runListCommand(list, table);
            draw = false;
            continue;
        }
        if (chosen == UndoChosen) {
            draw = undoAt(list.cursor);
            continue;
        }
        withdrawListOperations(list);
        if (chosen < 0) return;
        editAt(chosen);
        draw = true;
    }
}
