// Registers the list view's component types and its demonstration components, so scenes can name them.
#pragma once

void RegisterListviewComponents();
