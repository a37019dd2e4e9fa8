#pragma once
// A program folder of its own (a temporary directory) with a FormProceda
// whose local server is the test server, and the process end replaced by a
// recorder.

#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TFormProceda;

class AmbienteInicio {
public:
    explicit AmbienteInicio(const QString& modelo = QStringLiteral("zvb-XXXXXX"));
    ~AmbienteInicio();

    QString pasta() const { return pasta_.path(); }
    QString arquivo(const QString& nome) const;
    void escreve(const QString& nome, const QString& conteudo) const;
    QString primeiraLinha(const QString& nome) const;

    ApresentadorRoteirizado apresentador;
    int encerramentos = 0;  // calls of the process end

private:
    QTemporaryDir pasta_;
    std::unique_ptr<TFormProceda> proceda_;
    QString pastaAnterior_;
};

// An account of its own on the test server, allowed on one database;
// dropped with the object.
class ContaTeste {
public:
    ContaTeste(const QString& banco, const QString& senha);
    ~ContaTeste();
    const QString& usuario() const { return usuario_; }
    const QString& senha() const { return senha_; }

private:
    QString usuario_;
    QString senha_;
};
