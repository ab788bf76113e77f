// Texts and helpers that the menu design screens share among their files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/config.h"

// Name of a menu that has none, in red.
extern const char* const UndefinedMenuMarker;  // "\x1b[31m未定義\x1b[0m"
// MenuListView's own title, and what "接続メニュー設定" borrows it with.
extern const char* const MenuListTitle;
extern const char* const ConnectMenuListTitle;
// Line 1 of the menu list while a connected menu is chosen: clears the slot.
extern const char* const ClearSlotText;  // "設定解除"

// The entry texts of MenuListView: entry i points at the name of menu i + 1.
extern const char* MenuNameItems[MaxMenus];

// Highest menu or board number a one-byte parameter slot holds.
constexpr int MaxParamNumber = 255;

// Writes "%04d:" with `number` and then the text of a name field of
// `nameSize` bytes into `out`, never reading past the field.
void formatNumberedName(char* out, size_t outSize, int number, const char* name,
                        size_t nameSize);

// Function codes that take a parameter (item 6 of the entry form).
constexpr int16_t FunctionMenu = 1;      // connected menus in params
constexpr int16_t FunctionBoard = 2;     // board number in params[0]
constexpr int16_t FunctionShowFile = 3;  // file name in textParam
constexpr int16_t FunctionMailTo = 7;    // user ID in textParam
constexpr int16_t FunctionLogFile = 9;   // record file name in textParam

// Item numbers of the entry forms.
constexpr int16_t ItemName = 1;
constexpr int16_t ItemJumpCode = 2;
constexpr int16_t ItemFunction = 3;
constexpr int16_t ItemRestriction = 4;
constexpr int16_t ItemReturnMenu = 5;
constexpr int16_t ItemParameter = 6;
