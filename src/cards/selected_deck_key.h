#pragma once
// The stored-settings key under which the category screen leaves the chosen
// deck's name and the card handler reads it back.
inline constexpr const char* kSelectedDeckKey = "kvPlayDeck-SelectedLevel";
