#pragma once
// Prepares a data-aware grid as every screen of the program uses it: grey
// columns are the fields marked "R" (DefineEventoCampo), and typing in one is
// refused with the logged user's name in front of the message.
class GradeDados;

void PreparaGradeDados(GradeDados* grade);
