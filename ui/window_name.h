#pragma once
// The named full-screen windows; a window's template bears the value's name.
#include "engine/engine.h"

enum class WindowName {
  Window_Start = 0,
  Window_Main = 1,
  Window_Chat = 2,
  Window_CW = 3,
  Window_GetClue = 4,
  Window_GetBagItem = 5,
  Window_Map = 6,
  Window_Phone = 7,
  Window_Tips = 8,
  Window_Review = 9,
  Window_Notice = 10,
  Window_QuickMove = 11,
  Window_Transitions = 12,
  Window_Store = 13,
};

QUORVAN_ENUM_NAMES(WindowName, {WindowName::Window_Start, "Window_Start"}, {WindowName::Window_Main, "Window_Main"},
                   {WindowName::Window_Chat, "Window_Chat"}, {WindowName::Window_CW, "Window_CW"},
                   {WindowName::Window_GetClue, "Window_GetClue"}, {WindowName::Window_GetBagItem, "Window_GetBagItem"},
                   {WindowName::Window_Map, "Window_Map"}, {WindowName::Window_Phone, "Window_Phone"},
                   {WindowName::Window_Tips, "Window_Tips"}, {WindowName::Window_Review, "Window_Review"},
                   {WindowName::Window_Notice, "Window_Notice"}, {WindowName::Window_QuickMove, "Window_QuickMove"},
                   {WindowName::Window_Transitions, "Window_Transitions"}, {WindowName::Window_Store, "Window_Store"});

// The window layers of the interface root, back to front; the index into its layer list.
enum class Depth { Down = 0, Mid = 1, Top = 2 };

QUORVAN_ENUM_NAMES(Depth, {Depth::Down, "Down"}, {Depth::Mid, "Mid"}, {Depth::Top, "Top"});
