// Registers the multiplayer components: the connection start-up, the client and the server.
#pragma once

void RegisterNetworkComponents();
