#pragma once
// Colours travel through the program as integers in the 0x00BBGGRR form
// (255 is red, 0x800000 navy); a system colour is 0xFF0000nn, nn being the
// index of the system colour.  Widget-free routines pass these values on to
// the screens (a message in red); only the screens turn them into QColor.

// A few named values the screens pass around.
inline constexpr long long CorVermelha = 0x0000FF;
inline constexpr long long CorMarrom = 0x000080;
inline constexpr long long CorMarinho = 0x800000;
inline constexpr long long CorVerde = 0x008000;
inline constexpr long long CorAmarela = 0x00FFFF;
inline constexpr long long CorBranca = 0xFFFFFF;
inline constexpr long long CorPreta = 0x000000;
inline constexpr long long CorPrata = 0xC0C0C0;
inline constexpr long long CorAmareloClaro = 0x80FFFF;
inline constexpr long long CorSistemaJanela = 0xFF000005;
inline constexpr long long CorSistemaFace = 0xFF00000F;
