#include "organizer/RegrasAtividade.h"

#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

namespace {

void Aviso(const QString& texto, const QString& tipo = QStringLiteral("OK")) {
    Mensagem(texto, QStringLiteral("Atenção"), tipo);
}

bool Existe(const QString& sql) {
    if (!FormProceda) return false;
    Consulta q(&FormProceda->ZelvarRede);
    return AbreSql(q, FormProceda->ZelvarRede, sql) && !q.vazio();
}

const QString Cinza = QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!");

}  // namespace

ContextoRegra ContextoRegra::DoUsuarioLogado(const QString& criador, const QString& responsavel, bool arquivo) {
    return {UsuarioLogado, TipoUsuarioLogado.toUpper() == u"SUPERVISOR", criador, responsavel, arquivo};
}

bool ContextoRegra::ehCriador() const { return Maiusculo(usuario) == Maiusculo(criador); }
bool ContextoRegra::ehResponsavel() const { return Maiusculo(usuario) == Maiusculo(responsavel); }

bool RecusaCampoCinza() {
    Aviso(UsuarioLogado + Cinza);
    return false;
}

bool AceitaCampoDoCriador(const ContextoRegra& c) {
    if (c.ehCriador() || c.supervisor) return true;
    Aviso(c.usuario + QStringLiteral(", esse campo só pode ser alterado por [") + c.criador +
          QStringLiteral("] ou por um Supervisor !!!"));
    return false;
}

bool AceitaNomeAtividade(const ContextoRegra& c, const QString& cliente, QString* perfil) {
    const QString semDireito =
        c.usuario + QStringLiteral(", esse campo só pode ser alterado pelo Criador, Responsável ou com direitos especiais !!!");
    if (c.ehCriador() || c.ehResponsavel()) {
        if (c.arquivo) {
            Aviso(c.usuario + QStringLiteral(", registros concluídos não podem ser alterados !!!"));
            return false;
        }
    } else if (!TemDireito(QStringLiteral("parlexalteraratividade"))) {
        Aviso(semDireito);
        return false;
    }
    // The record's own validation asks the right of everyone.
    if (!TemDireito(QStringLiteral("parlexalteraratividade"))) {
        Aviso(semDireito);
        return false;
    }
    QString p;
    if (FormProceda) {
        Consulta q(&FormProceda->ZelvarRede);
        if (AbreSql(q, FormProceda->ZelvarRede,
                    QStringLiteral("select perfil from perfil where cliente=") + CitaTextoSql(cliente) +
                        QStringLiteral(" and perfil<>'' and perfil is not null")) &&
            !q.vazio())
            p = q.campo(0).comoTextoSql();
    }
    if (p.isEmpty()) Aviso(QStringLiteral("Cliente não tem Perfil, Informe a Gerente !!!"), QStringLiteral("ERRO"));
    if (perfil) *perfil = p;
    return true;
}

bool AceitaPrazoDigitado() {
    if (TemDireito(QStringLiteral("parlexalterarprazo"))) return true;
    Aviso(UsuarioLogado + QStringLiteral(", você não tem direito a alterar este campo !!!"));
    return false;
}

bool AceitaCalendarioPrazo(const ContextoRegra& c) {
    if (c.ehCriador()) return true;
    Aviso(c.usuario + QStringLiteral(" só quem pode alterar o prazo é o criador [") + c.criador + QStringLiteral("] !!!"),
          QStringLiteral("ERRO"));
    return false;
}

bool AceitaSistema(QString& valor) {
    valor = Maiusculo(valor);
    if (valor.isEmpty() ||
        Existe(QStringLiteral("select NomeResumido from versao where NomeResumido=") + CitaTextoSql(valor)))
        return true;
    valor.clear();
    Mensagem(QStringLiteral("Código do Sistema não Encontrado !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"));
    return false;
}

bool AceitaPrioridade(QString& valor) {
    if (valor.trimmed().isEmpty() ||
        Existe(QStringLiteral("select prioridade from Priori where prioridade=") + CitaTextoSql(valor)))
        return true;
    Aviso(QStringLiteral("Tipo de Prioridade não Cadastrado !!!"));
    valor.clear();
    return false;
}

bool AceitaTextoFim(const ContextoRegra& c, const QString& texto, const QString& recno) {
    if (c.arquivo || !texto.left(2).trimmed().isEmpty()) {
        Aviso(c.usuario + Cinza);
        return false;
    }
    // Cleared on the open list: the activity is open again.
    if (!ExecutaSql(QStringLiteral("update atendcli set fim='' where recno=") + CitaTextoSql(recno))) return false;  // shown by the executor;
    return true;
}

FalhaRetorno AceitaRetornoCliente(const ContextoRegra& c, const Campo& retorno, const QString& texto,
                                  const QString& solucao, const QString& fim) {
    // A leading blank is how the mask's empty date arrives: it clears.
    if (texto.isEmpty() || texto.at(0) == u' ') {
        retorno.defineNulo();
        return FalhaRetorno::Nenhuma;
    }
    if (!DefineDataHoraDigitada(retorno, texto, AvisoDataInvalida)) return FalhaRetorno::DataInvalida;
    const auto recusa = [&](FalhaRetorno f) {
        retorno.defineNulo();
        return f;
    };
    const QString u = Maiusculo(c.usuario);
    if (!(Maiusculo(c.responsavel).contains(u) || Maiusculo(c.criador).contains(u) || c.supervisor)) {
        Mensagem(QStringLiteral("A Baixa da Atividade só pode ser feita pelo Criador ou Responsável da pendência ou "
                                "pelo SUPERVISOR !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return recusa(FalhaRetorno::SemDireito);
    }
    if (solucao.trimmed().isEmpty()) {
        Aviso(QStringLiteral("O Campo de Solução deve ser Preenchido antes da Baixa da Atividade !!!"));
        return recusa(FalhaRetorno::SemSolucao);
    }
    if (DataEmBranco(fim)) {
        Aviso(QStringLiteral("Não é possível Retornar ao cliente sem ter concluído a Atividade !!!"));
        return recusa(FalhaRetorno::SemConclusao);
    }
    return FalhaRetorno::Nenhuma;
}

bool AceitaEdicao(const ContextoRegra& c, bool* criadorSomenteLeitura) {
    if (c.arquivo && !TemDireito(QStringLiteral("parlexalterarconcluido"))) {
        Aviso(c.usuario + QStringLiteral(" Atendimentos Concluídos não podem ser alterados !!!"));
        return false;
    }
    if (criadorSomenteLeitura) *criadorSomenteLeitura = c.criador.toUpper().contains(QStringLiteral("VENTRO"));
    return true;
}

bool ExcluiAtividade(const QString& entrada, const QString& numero, const QString& cliente, const QString& recno,
                     const QString& tabelaAtividade, const QString& tabelaAndamento) {
    if (!entrada.contains(QStringLiteral("AT-")) && !entrada.contains(QStringLiteral("PX-"))) {
        Aviso(UsuarioLogado + QStringLiteral(", Você precisar focar primeiro a Atividade que quer Excluir !!!"),
              QStringLiteral("ERRO"));
        return false;
    }
    if (Existe(QStringLiteral("select recno from ") + tabelaAndamento + QStringLiteral(" where numero=") +
               CitaTextoSql(numero))) {
        Aviso(UsuarioLogado + QStringLiteral(", Não é possível excluir atendimento enquanto houver andamento "
                                             "associado. Verifique !!!"),
              QStringLiteral("ERRO"));
        return false;
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir [") + numero + QStringLiteral("] [") + cliente +
                  QStringLiteral("] ?")))
        return false;
    return ExecutaSql(QStringLiteral("delete from ") + tabelaAtividade + QStringLiteral(" where recno=") + CitaTextoSql(recno));
}

bool PodeExcluirAndamento(const ContextoRegra& c, bool linhaConcluida) {
    if (TemDireito(QStringLiteral("parlexexcluir"))) return true;
    return (c.ehResponsavel() || c.ehCriador()) && !linhaConcluida;
}

bool ExcluiAndamento(const QString& participante, const QString& recno, const QString& tabelaAndamento) {
    if (recno.trimmed().isEmpty()) return false;
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir este o acompanhamento de [") + participante +
                  QStringLiteral("] Acompanhamento ?")))
        return false;
    return ExecutaSql(QStringLiteral("delete from ") + tabelaAndamento + QStringLiteral(" where recno=") + CitaTextoSql(recno));
}
