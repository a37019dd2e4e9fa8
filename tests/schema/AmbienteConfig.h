#pragma once
// The databases of one installation for the catalogue and loader tests:
// shared, local and scratch databases of their own, the table registry
// filled, the catalogues of the program in the global-state form and the
// option checks plugged into the declarations.  Program-wide values the
// loaders change are put back afterwards.

#include "support/EsquemaTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Catalogos.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaConfiguracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/RegistroTabelas.h"

#include <QDate>

class AmbienteConfig : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
        DataHoje = QDate(2024, 5, 10);
        guardaUsuario_ = UsuarioLogado;
        guardaModulo_ = NomeModulo;
        UsuarioLogado = QStringLiteral("MARIA");
        InstalaCatalogos();
    }
    void TearDown() override {
        if (!proceda) return;
        VerificaConfiguracaoRedeNovaGancho = nullptr;
        VerificaConfiguracaoLocalNovaGancho = nullptr;
        UsuarioLogado = guardaUsuario_;
        NomeModulo = guardaModulo_;
        DataHoje = QDate();
        ReplicacaoAtiva.clear();
        ListaExclusaoSincronia.clear();
        ConfigLocal = TConfigLocal();
        ConfigGlobal = TConfigGlobal();
        AmbienteBancoEsquema::TearDown();
    }

    void Declara(const char* chave) {
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(chave))) << chave;
    }
    QString Rede(const QString& sql) const { return rede->consulta(sql).value(0); }
    QString Local(const QString& sql) const { return local->consulta(sql).value(0); }

private:
    QString guardaUsuario_, guardaModulo_;
};

// Counts the statements a piece of work sends on some connections (the
// session set-up of a new link is not counted).
class ContaComandos {
public:
    explicit ContaComandos(std::initializer_list<Conexao*> conexoes) : conexoes_(conexoes) {
        for (Conexao* c : conexoes_)
            c->setObservador([this](const QString& sql) {
                if (!sql.trimmed().startsWith(QLatin1String("set "), Qt::CaseInsensitive) &&
                    !sql.trimmed().startsWith(QLatin1String("select @@"), Qt::CaseInsensitive))
                    comandos << sql;
            });
    }
    ~ContaComandos() {
        for (Conexao* c : conexoes_) c->setObservador({});
    }
    int total() const { return int(comandos.size()); }
    QStringList comandos;

private:
    std::vector<Conexao*> conexoes_;
};
