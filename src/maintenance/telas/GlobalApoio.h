#pragma once

// What the files of the configuration editor share: whether an option tree
// is this workstation's own.

#include "maintenance/OpcoesConfig.h"

#include <QString>

namespace configuracao_global {

inline bool ArvoreLocal(const QString& nome) {
    for (const ArvoreConfig& a : ArvoresConfig())
        if (a.nome == nome) return a.local;
    return false;
}

}  // namespace configuracao_global
