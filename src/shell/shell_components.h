// Layer: shell; it uses core/ and runtime/ only.
//
// Registers the application shell's component types (main menu, splash, advertising controller,
// promotion banner), so scenes and templates can name them.
#pragma once

void RegisterShellComponents();
