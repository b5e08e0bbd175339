#pragma once

// Shown in the status box, the About box and the configuration file.
inline constexpr char GuiVersionText[] = "GUI: 1.31";
