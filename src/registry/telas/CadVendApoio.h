#pragma once

// What the files of the staff register share: its refusal, the slot
// wrapper of its handlers, the field lists of its tabs and the pictures of
// the rights trees.

#include "registry/telas/CadVend.h"

#include "common/telas/PecasCadastro.h"
#include "core/Mensagem.h"
#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

namespace cadastro_vendedor {

inline QString S(const char* t) { return QString::fromUtf8(t); }

// A slot that runs a handler of the register: a refusal that has told the
// user ends the handler there, and nothing more happens.
inline std::function<void()> Acao(TCadastroVendedor* tela, void (TCadastroVendedor::*acao)()) {
    return Protegido([tela, acao] { (tela->*acao)(); });
}

constexpr long long CorRecusa = 255;
constexpr long long CorAviso = 0x00FFFF;
constexpr long long CorSucesso = 0x008000;

// A refusal of the register: red "Atenção", the control focused and the
// action ended there.
[[noreturn]] inline void Recusa(const QString& texto, QWidget* foco, const QString& tipo = QStringLiteral("OK"),
                         long long cor = CorRecusa) {
    Mensagem(texto, QStringLiteral("Atenção"), tipo, 0, cor, 0, 0, foco);
    throw AbortoSilencioso();
}

struct CampoTela {
    const char* nome;
    const char* campo;
    const char* rotulo;
};

inline const CampoTela CamposComplemento[] = {
    {"EdCpf", "cpf", "CPF"},
    {"DbIdentidade", "identidade", "Identidade"},
    {"DbCtps", "ctps", "CTPS"},
    {"DbPis", "pis", "PIS"},
    {"DbNascimento", "aniversario", "Nascimento"},
    {"DbEndereco", "endereco", "Endereço"},
    {"DbBairro", "bairro", "Bairro"},
    {"DbCidade", "cidade", "Cidade"},
    {"DbEstado", "estado", "Estado"},
    {"DbZona", "zona", "Zona"},
    {"DbCep", "cep", "CEP"},
    {"DbTelFixo", "foneresidencial", "Telefone Fixo"},
    {"DbTelComercial", "fonecomercial", "Telefone Comercial"},
    {"DbTelCelular", "fonecelular", "Celular com DDD"},
    {"DbRamal", "ramal", "Ramal"},
    {"DbEmailVendedor", "email", "Email"},
    {"DbEmailEmpresa", "emailempresa", "Email da Empresa"},
    {"DBEdit2", "dadosbancarios", "Dados Bancários"},
};

inline const CampoTela CamposOperacional[] = {
    {"DbFuncao", "tipo", "Função na Empresa"},
    {"DbProfissao", "profissao", "Profissão"},
    {"EdAdmissao", "admissao", "Admissão"},
    {"DbDemissao", "demissao", "Demissão"},
    {"DbFeriasInicio", "feriasinicio", "Férias Início"},
    {"DbFeriasFim", "feriasfim", "Férias Fim"},
    {"DbPeriodico", "dataperiodico", "Exame Periódico"},
    {"DbDesconto", "descontopercentual", "Desconto Máximo %"},
    {"DbCrfNum", "crfnum", "CRF Número"},
    {"DbCrfUf", "crfuf", "CRF UF"},
};

inline const CampoTela CamposSalario[] = {
    {"DbSalario", "salario", "Salário"},         {"DbValorHora", "valorhora", "Valor Hora"},
    {"DbFgts", "fgts", "FGTS"},                  {"DbInss", "inss", "INSS"},
    {"DbDecimo", "decimoterceiro", "13º Salário"}, {"DbFerias", "ferias", "Férias"},
    {"DbAlimentacao", "alimentacao", "Alimentação"}, {"DbBonificacao", "bonificacao", "Bonificação"},
    {"DbTransporte", "transporte", "Transporte"}, {"DbSaude", "saude", "Saúde"},
    {"DbDentista", "dentista", "Dentista"},       {"DbAnuenio", "anuenio", "Anuênio"},
    {"DbBonusTecnico", "bonustecnico", "Bônus Técnico"},
};

inline const CampoTela CamposInternet[] = {
    {"DbEmailAssinatura", "emailassinatura", "Assinatura Email"},
    {"DbLoginRede", "loginrede", "Login rede - Usuário"},
    {"DbSenhaRede", "senharede", "Login rede - Senha"},
    {"DbEmailUsuario", "emailusuario", "Email usuário"},
    {"DbEmailSenha", "emailsenha", "Email senha"},
};

inline const char* const Dias[] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};
inline const char* const NomesDias[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};

inline const char* const ColunasDatas[] = {"demissao", "dataperiodico", "feriasinicio", "feriasfim",
                                    "aniversario", "admissao", "parlexiniciodesativar", "parlexfimdesativar"};

// Secrets are never shown in a visible edit.
inline bool CampoSecreto(const QString& campo) { return campo.contains(QLatin1String("senha"), Qt::CaseInsensitive); }

// The grid column that shows the field, -1 when none does.
inline int ColunaDoCampo(const ModeloConsulta* modelo, const Consulta& consulta, const QString& nome) {
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const int campo = modelo->campoDaColuna(c);
        if (campo >= 0 && consulta.definicoes()[size_t(campo)].nome.compare(nome, Qt::CaseInsensitive) == 0) return c;
    }
    return -1;
}


// The pictures of the rights trees: 0 a group, 1 a right not held, 2 a
// right held (3 and 4 the same, found by a search).
inline const QList<QIcon>& FigurasDireito() {
    static const QList<QIcon> figuras = [] {
        QList<QIcon> l;
        for (const QColor& cor : {QColor(0x80, 0x80, 0x80), QColor(0xC0, 0x20, 0x20), QColor(0x20, 0xA0, 0x20),
                                  QColor(0xC0, 0x20, 0x20), QColor(0x20, 0xA0, 0x20)}) {
            QPixmap p(12, 12);
            p.fill(cor);
            l << QIcon(p);
        }
        return l;
    }();
    return figuras;
}

}  // namespace cadastro_vendedor
