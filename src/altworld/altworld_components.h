// Layer: altworld; it uses runtime/ only.
//
// Registers the second world's component types, so scenes and templates can name them.
#pragma once

void RegisterAltworldComponents();
