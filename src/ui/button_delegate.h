#pragma once
// The callback type of the touch button's events: a method of a live component
// taking the button that raised the event (see platform/core/event.h).
#include "platform/core/event.h"

class scr_button;

using ButtonDelegate = kc::Delegate<scr_button>;
using ButtonEvent = kc::Event<scr_button>;
