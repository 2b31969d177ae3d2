#pragma once
// The settings variables, shared by the drill and the settings panel.
#include <cstdint>

extern uint8_t SavePref;     // keep round counter and results across runs
extern uint8_t DispImi;      // show the meaning lines
extern uint8_t DispSakusha;  // show the author line
extern uint8_t Yomijun;      // 1: upper verse first; anything else: lower verse first
extern int32_t Interval;     // milliseconds per character

constexpr int32_t kDefaultInterval = 150;
constexpr int32_t kMaxInterval = 600;
