// Whether the viewer would show a picture whole: its own display path (imaging/render.h) run on a
// deep screen, so that album-pack accepts exactly what the viewer shows.
#pragma once
#include <string>
#include <vector>

#include "framework/types.h"
#include "imaging/render.h"

// Renders data into state. False when the viewer would refuse the picture, show only part of it
// (a decode that breaks off) or show a message box; reason then says why, with the viewer's own
// message where it shows one.
bool ShowsWhole(const std::vector<BYTE>& data, RenderState& state, std::string& reason);
