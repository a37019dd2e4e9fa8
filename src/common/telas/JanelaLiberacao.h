#pragma once
// The plain supervisor release window: a user and a password.

// Makes it the window LiberacaoSupervisor asks in.
void InstalaJanelaLiberacao();
