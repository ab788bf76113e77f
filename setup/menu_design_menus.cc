/*
 * Builds the menus and lists of the menu design screens from fixed text tables and ties the menu
 * list to the configuration in memory. The list holds addresses inside Menus and the loaded image,
 * not copies, so prepareMenuDesignMenus has to run once the Menus table exists, and again should
 * that table move. The entry screen then picks among the forms by function code and fills in their
 * values.
 */
#include <cstdio>
#include <cstring>

#include "screen/keys.h"
#include "screen/shown_text.h"
#include "setup/loaded_state.h"
#include "setup/menu_design.h"
#include "setup/menu_screens.h"
#include "setup/setup_config.h"

// Each form has its own cursor, so editMenuEntry copies it across when an undo switches from one
// form to another.
SelectionMenu EntryFormPlain;
SelectionMenu EntryFormMenu;
SelectionMenu EntryFormBoard;
SelectionMenu EntryFormShowFile;
SelectionMenu EntryFormMailTo;
SelectionMenu EntryFormLogFile;
SelectionMenu RestrictionMenu;
SelectionMenu ConnectedMenusMenu;
ListView MenuListView;
ListView FunctionListView;

const char* MenuNameItems[MaxMenus];

// Carries its own colour sequences, so the entry form passes it as text; put through a field's
// display, its control codes would come out as "?".
const char* const UndefinedMenuMarker = "\x1b[31m未定義\x1b[0m";
const char* const MenuListTitle = "設定するメニューを選択して下さい.";
const char* const ConnectMenuListTitle = "接続するメニューを選んで下さい.";
const char* const ClearSlotText = "設定解除";

namespace {

const char* const EntryFormTitle = "メニュー設計";

// Items 0 to 5 are the same on every form; item 6 names the parameter.
const char* const PlainFormItems[] = {"設定終了", "メニュー名", "ジャンプコード", "機能",
                                      "利用者制限", "戻り先メニュー番号", nullptr};
// The place in the table is the item number the entry screen switches on: "機能" at 3 is
// ItemFunction and the last text, at 6, is ItemParameter. Reordering the texts means changing
// those constants too.
const char* const MenuFormItems[] = {"設定終了", "メニュー名", "ジャンプコード", "機能",
                                     "利用者制限", "戻り先メニュー番号", "接続メニュー", nullptr};
const char* const BoardFormItems[] = {"設定終了",   "メニュー名",         "ジャンプコード",
                                      "機能",       "利用者制限",         "戻り先メニュー番号",
                                      "利用電子掲示板", nullptr};
const char* const ShowFileFormItems[] = {"設定終了",   "メニュー名",         "ジャンプコード",
                                         "機能",       "利用者制限",         "戻り先メニュー番号",
                                         "表示ファイル名", nullptr};
const char* const MailToFormItems[] = {"設定終了", "メニュー名", "ジャンプコード", "機能",
                                       "利用者制限", "戻り先メニュー番号", "送信先ID", nullptr};
const char* const LogFileFormItems[] = {"設定終了",   "メニュー名",         "ジャンプコード",
                                        "機能",       "利用者制限",         "戻り先メニュー番号",
                                        "記録ファイル名", nullptr};

// Starts at RestrictionNames[1] so that the item number equals the level: choosing item 3 stores
// level 3, while item 0 leaves the level as it was.
const char* const RestrictionItems[] = {"設定終了",       RestrictionNames[1], RestrictionNames[2],
                                        RestrictionNames[3], RestrictionNames[4],
                                        RestrictionNames[5], RestrictionNames[6], nullptr};

// "設定終了" and the 16 slots: 17 items, so the table holds no null pointer.
const char* const ConnectedMenusItems[MaxMenuItems] = {
    "設定終了",       "接続メニュー1",  "接続メニュー2",  "接続メニュー3",  "接続メニュー4",
    "接続メニュー5",  "接続メニュー6",  "接続メニュー7",  "接続メニュー8",  "接続メニュー9",
    "接続メニュー10", "接続メニュー11", "接続メニュー12", "接続メニュー13", "接続メニュー14",
    "接続メニュー15", "接続メニュー16"};

const char* const ConnectedMenusTitle = "接続メニュー設定";
const char* const RestrictionTitle = "ユーザーレベル設定";
const char* const FunctionListTitle = "機能を選択して下さい.";

// 79 columns each: the column name and a run of dashes.
const char* const MenuListHeader =
    "Num. ----<メニュー名>----------------------------------------------------------";
const char* const FunctionListHeader =
    "Num. ----<機能>----------------------------------------------------------------";

}  // namespace

void prepareMenuDesignMenus() {
    initSelectionMenu(EntryFormPlain, EntryFormTitle, PlainFormItems);
    initSelectionMenu(EntryFormMenu, EntryFormTitle, MenuFormItems);
    initSelectionMenu(EntryFormBoard, EntryFormTitle, BoardFormItems);
    initSelectionMenu(EntryFormShowFile, EntryFormTitle, ShowFileFormItems);
    initSelectionMenu(EntryFormMailTo, EntryFormTitle, MailToFormItems);
    initSelectionMenu(EntryFormLogFile, EntryFormTitle, LogFileFormItems);
    // Left out of the undo loop below, since this menu only picks a level; "u" on the level is
    // handled by the entry form.
    initSelectionMenu(RestrictionMenu, RestrictionTitle, RestrictionItems);
    initSelectionMenu(ConnectedMenusMenu, ConnectedMenusTitle, ConnectedMenusItems);
    // The entry forms and the slots set values: "u" takes one back.
    for (SelectionMenu* form : {&EntryFormPlain, &EntryFormMenu, &EntryFormBoard, &EntryFormShowFile, &EntryFormMailTo,
                                &EntryFormLogFile, &ConnectedMenusMenu})
        form->undoKey = true;
    initListView(MenuListView, MenuListTitle, MenuListHeader, MenuNameItems, MaxMenus);
    // Row i stands for function code i + 1, so row 2 is code 3, FunctionShowFile.
    initListView(FunctionListView, FunctionListTitle, FunctionListHeader, FunctionNames,
                 FunctionCount);
    // A name may fill its field to the last byte without a NUL, so the list needs the field's
    // size.
    MenuListView.itemSize = sizeof(MenuEntry::name);
    MenuListView.records = Menus;
    // Row i lies i * recordSize bytes from the start both here and in Menus, which pairs each live
    // record with its loaded bytes.
    MenuListView.loadedRecords = loadedImage() + MenusOffset;
    MenuListView.recordSize = sizeof(MenuEntry);
    // Points at the live names, so an edited name needs no new call here.
    for (int i = 0; i < MaxMenus; ++i) MenuNameItems[i] = Menus[i].name;
}

void formatNumberedName(char* out, size_t outSize, int number, const char* name,
                        size_t nameSize) {
    // snprintf returns the length it wanted, so a result of outSize or more means the number was
    // cut and no room is left for the name. Number 7 takes 5 characters, "0007:"; with outSize 5
    // the function stops at "0007", with 6 or more the name's text starts at out + 5.
    int length = std::snprintf(out, outSize, "%04d:", number);
    if (length < 0 || static_cast<size_t>(length) >= outSize) return;
    // The value column cuts the whole text to its row; here the name only
    // has to be bounded and harmless.
    formatShownText(out + length, outSize - static_cast<size_t>(length), name, nameSize, ScreenColumns);
}
