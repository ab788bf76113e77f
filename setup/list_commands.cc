#include "setup/list_commands.h"

#include <cstdio>
#include <vector>

#include "screen/shown_text.h"
#include "setup/list_operations.h"
#include "setup/menu_design.h"
#include "setup/menu_screens.h"
#include "setup/question.h"
#include "setup/references_screen.h"
#include "setup/setup_config.h"

namespace {

const char* const ListOperationKeys = "cvxidr";
const char* const ListOperationKeyHint =
    "c複写 x切取 v貼付 i挿入 d削除 r参照 u戻す  /検索 ?説明  Enter決定 Esc戻る";

// Columns of a name in a label: a menu's field; a board's as many, so that
// a note with two labels stays on its row.
constexpr int MenuNameColumns = 18;
constexpr int BoardNameColumns = 18;
// References a question names one by one; the rest are counted.
constexpr size_t NamedReferences = 8;

ListClipboards Clipboards;

ListTables setupTables() { return {Menus, Boards}; }

// One line of a question: where the reference stands and what it becomes.
std::string lostLine(const ReferenceSite& site) {
    int cleared = clearedNumberOf(site.reference.field);
    return "  " + entryLabel(ReferenceTable::Menus, site.holder) + " の" + fieldLabel(site.reference) +
           (cleared == 0 ? std::string(" は空き (0) になります") : " は " + std::to_string(cleared) + " になります");
}

// The question's rows about the references that go, the first ones by name.
std::vector<std::string> lostLines(const ListPlan& plan) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < plan.lost.size() && i < NamedReferences; ++i) lines.push_back(lostLine(plan.lost[i]));
    if (plan.lost.size() > NamedReferences)
        lines.push_back("  ほか " + std::to_string(plan.lost.size() - NamedReferences) + " 件");
    return lines;
}

std::string referencesClause(const ListPlan& plan) {
    if (plan.lost.empty()) return "";
    return "と " + std::to_string(plan.lost.size()) + " か所の参照が外れます. ";
}

std::string questionOf(const ListPlan& plan) {
    std::string at = entryLabel(plan.table, plan.at);
    switch (plan.operation) {
    case ListOperation::Delete:
        return at + " を削除する" + (plan.lost.empty() ? "と下の項目が1つずつ上がります. " : referencesClause(plan)) +
               "削除しますか？";
    case ListOperation::PasteCopy:
        return at + " に上書きする" + (plan.lost.empty() ? "と今の内容は消えます. " : referencesClause(plan)) +
               "上書きしますか？";
    case ListOperation::Move:
        return entryLabel(plan.table, plan.source) + " を " + at + " に上書きして移す" +
               (plan.lost.empty() ? "と " + at + " の今の内容は消えます. " : referencesClause(plan)) + "移しますか？";
    case ListOperation::Insert:
        break;
    }
    return "";
}

std::string refusalNote(ListRefusal refusal, const ListPlan& plan, ReferenceTable table, int at) {
    std::string label = entryLabel(table, at);
    switch (refusal) {
    case ListRefusal::FirstMenu: return "MENU1 は最初のメニューなので, 削除・切り取り・挿入はできません.";
    case ListRefusal::EmptyEntry: return label + " は空です.";
    case ListRefusal::LastEntryNamed:
        return entryLabel(table, entryCount(table)) + " が空いていないので挿入できません.";
    case ListRefusal::PastSlotLimit:
        return entryLabel(ReferenceTable::Menus, plan.limitSite.holder) + " の" + fieldLabel(plan.limitSite.reference) +
               " が " + std::to_string(plan.limitNumber) + " 番になります(255番まで).";
    case ListRefusal::NothingToPaste: return "先に c でコピーするか x で切り取って下さい.";
    case ListRefusal::None: break;
    }
    return "";
}

// The note after a plan was carried out.
std::string doneNote(const ListPlan& plan) {
    switch (plan.operation) {
    case ListOperation::Insert: return entryLabel(plan.table, plan.at) + " に空の項目を入れました.";
    case ListOperation::Delete: return "削除しました. 下の項目が1つずつ上がりました.";
    case ListOperation::PasteCopy: return entryLabel(plan.table, plan.at) + " に貼り付けました.";
    case ListOperation::Move: return entryLabel(plan.table, plan.at) + " に移しました. 参照も移りました.";
    }
    return "";
}

void carryOut(ListView& list, const ListPlan& plan) {
    if (plan.refusal != ListRefusal::None) {
        showListNote(list, refusalNote(plan.refusal, plan, plan.table, plan.at).c_str());
        return;
    }
    ListTables tables = setupTables();
    if (plan.operation == ListOperation::Move && plan.source == plan.at) {
        applyPlan(tables, Clipboards, plan);
        showListNote(list, "切り取りを取り消しました.");
        return;
    }
    if (needsQuestion(plan) && !askYesNo(questionOf(plan), lostLines(plan))) {
        drawListView(list);
        return;
    }
    applyPlan(tables, Clipboards, plan);
    std::string note = doneNote(plan);
    drawListView(list);
    showListNote(list, note.c_str());
}

void putAside(ListView& list, ReferenceTable table, int at, bool cut) {
    ListTables tables = setupTables();
    ListClipboard& clipboard = clipboardOf(Clipboards, table);
    ListRefusal refusal = cut ? cutEntry(tables, clipboard, table, at) : copyEntry(tables, clipboard, table, at);
    if (refusal != ListRefusal::None) {
        showListNote(list, refusalNote(refusal, ListPlan{}, table, at).c_str());
        return;
    }
    std::string note = entryLabel(table, at) +
                       (cut ? " を切り取りました(移す先で v)." : " をコピーしました(貼り付ける先で v).");
    showListNote(list, note.c_str());
}

}  // namespace

std::string fieldLabel(const MenuReference& reference) {
    switch (reference.field) {
    case ReferenceField::ConnectedMenu: return "接続メニュー" + std::to_string(reference.slot + 1);
    case ReferenceField::ReturnMenu: return "戻り先メニュー番号";
    case ReferenceField::FunctionBoard: return "利用電子掲示板";
    }
    return "";
}

std::string entryLabel(ReferenceTable table, int number) {
    const char* name = table == ReferenceTable::Menus ? Menus[number - 1].name : Boards[number - 1].name;
    size_t size = table == ReferenceTable::Menus ? sizeof(MenuEntry::name) : sizeof(BoardEntry::name);
    std::string label = (table == ReferenceTable::Menus ? "MENU" : "BBS") + std::to_string(number);
    if (name[0] == '\0') return label;
    char shown[2 * sizeof(BoardEntry::name)];
    formatShownText(shown, sizeof shown, name, size,
                    table == ReferenceTable::Menus ? MenuNameColumns : BoardNameColumns);
    return label + " [" + shown + "]";
}

void offerListOperations(ListView& list) {
    list.commandKeys = ListOperationKeys;
    list.undoKey = true;
    list.keyHint = ListOperationKeyHint;
}

void withdrawListOperations(ListView& list) {
    list.commandKeys = nullptr;
    list.undoKey = false;
    list.keyHint = nullptr;
}

void forgetListClipboards() { Clipboards = ListClipboards{}; }

void runListCommand(ListView& list, ReferenceTable table) {
    int at = list.cursor + 1;
    ListTables tables = setupTables();
    switch (list.command) {
    case 'c': putAside(list, table, at, false); break;
    case 'x': putAside(list, table, at, true); break;
    case 'v': carryOut(list, planPaste(tables, clipboardOf(Clipboards, table), table, at)); break;
    case 'i': carryOut(list, planInsert(tables, table, at)); break;
    case 'd': carryOut(list, planDelete(tables, table, at)); break;
    case 'r': showReferences(list, table, at); break;
    default: break;
    }
}
