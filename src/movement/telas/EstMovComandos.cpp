// The screen's commands on its documents and lines: insert, save, cancel,
// delete, refresh, history and leaving.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "movement/AtalhosMovimento.h"
#include "movement/ComandosMovimento.h"
#include "movement/EstMovDb.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

using namespace estoque_saida;

// ---- commands -------------------------------------------------------------------------

void TEstoqueSaida::IncluirClick() {
    TImageGen* incluir = botoes_.value(QStringLiteral("BtIncluir"));
    if (!incluir->isEnabled() || !incluir->isVisible()) return;
    if (modoExclusao_ == 2) {
        Consulta* linhas = Dados->DetalheAtivo;
        // The line being typed is written first, and the cell still open
        // on it before the line: its text goes to its own line (a text
        // already refused and told is given up there, the cell showing what
        // is stored), never into the new line or in the middle of its
        // insert.  The line's rules write it themselves and end the
        // dataset's own save, so the new line is begun only once it is
        // written; a refusal has told why, once, and leaves the line where
        // it is corrected.
        if (!DbgVendaDetalhe->confirmaEdicao()) return;
        const auto aGravar = [linhas] {
            return linhas->estado() == EstadoConsulta::Edicao || linhas->estado() == EstadoConsulta::Insercao;
        };
        if (aGravar()) {
            ExecutaSemAborto([linhas] { linhas->grava(); });
            if (aGravar()) return;
        }
        linhas->anexa();
        DbgVendaDetalhe->setFocus();
        // A new line is begun by its product, whatever column the cursor
        // was on: what is typed next is a code, never a discount.
        if (Inserindo(Dados->DetalheAtivo)) {
            const QList<int> visiveis = ColunasVisiveis(DbgVendaDetalhe);
            const QString coluna = DbgVendaDetalhe->colunaVisivel(QStringLiteral("codigo"))
                                       ? QStringLiteral("codigo")
                                       : (visiveis.isEmpty() ? QString() : DbgVendaDetalhe->campoDaColuna(visiveis.first()));
            if (!coluna.isEmpty()) DbgVendaDetalhe->selecionaColuna(coluna);
        }
        return;
    }
    Ck10->setChecked(true);
    modoExclusao_ = 1;
    // The new movement shows on top.
    tipo().ColunaOrdem = std::max(0, int(DbgVenda->colunas().indexOf(QStringLiteral("recno"))));
    lista_.direcao = QStringLiteral("desc");
    {
        LiberaInclusao liberada(*Dados);
        Dados->Venda.anexa();
    }
    DbgVenda->setFocus();
    if (Dados->Venda.estado() != EstadoConsulta::Insercao) return;
    // The insert is over: the grid stands on the column the kind starts on.
    const QString coluna = Dados->ColunaNovoDocumento;
    DbgVenda->selecionaColuna(coluna.isEmpty() || DbgVenda->colunaDoCampo(coluna) < 0 ? DbgVenda->campoDaColuna(0) : coluna);
    // A consignment return begins with the choice of its sale, offered once
    // this command has returned.
    if (CbTipo->currentText() == u"Devolução Venda Consignada")
        QMetaObject::invokeMethod(
            this,
            [this] {
                ExecutaSemAborto([this] {
                    Consulta& v = Dados->Venda;
                    if (v.estado() == EstadoConsulta::Insercao && Texto(v, u"placa").isEmpty()) pesquisaCabecalho(QStringLiteral("placa"), false);
                });
            },
            Qt::QueuedConnection);
}

void TEstoqueSaida::GravarClick() {
    Consulta* linhas = Dados->DetalheAtivo;
    const bool linhaPendente = linhas->estado() == EstadoConsulta::Edicao || linhas->estado() == EstadoConsulta::Insercao;
    if (linhaPendente) ExecutaSemAborto([&] { linhas->grava(); });
    Consulta& v = Dados->Venda;
    if (v.estado() == EstadoConsulta::Edicao || v.estado() == EstadoConsulta::Insercao) ExecutaSemAborto([&] { v.grava(); });
    // After the header: the header's save writes the columns it holds, and
    // the freight record writes the same row's freight.
    if (Dados->Frete.estado() == EstadoConsulta::Edicao) ExecutaSemAborto([&] { Dados->Frete.grava(); });
    if (linhaPendente) DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::BtCancelarClick() {
    if (Dados->Frete.estado() == EstadoConsulta::Edicao) Dados->Frete.cancela();
    Dados->DetalheAtivo->cancela();
    Dados->Venda.cancela();
    Dados->Cancel();
}

void TEstoqueSaida::BtExcluirClick() {
    const bool linhas = modoExclusao_ == 2;
    Consulta& v = Dados->Venda;
    Consulta* alvo = linhas ? Dados->DetalheAtivo : &v;
    DadosExclusao d;
    d.linhas = linhas;
    d.temReceber = temReceber();
    d.excluirHabilitado = botoes_.value(QStringLiteral("BtExcluir"))->isEnabled();
    d.numero = Texto(v, u"Numero");
    d.placa = Texto(v, u"placa");
    d.descricao = Texto(*alvo, u"descricao");
    d.gradeVazia = !alvo->ativo() || alvo->vazio();
    d.confirma = ConfigAtiva(QStringLiteral("confirmaexclusao"));
    if (d.excluirHabilitado && !(d.linhas && d.temReceber)) d.notaEletronica = TemNotaEletronica(Texto(v, u"nf"));
    const PlanoExclusao p = PlanejaExclusao(d);
    QWidget* foco = p.focoItens ? static_cast<QWidget*>(DbgVendaDetalhe) : DbgVenda;
    switch (p.passo) {
        case PassoExclusao::Nada:
            return;
        case PassoExclusao::Recusa:
            Mensagem(UsuarioLogado + p.mensagem, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, foco);
            return;
        case PassoExclusao::Vazio:
            Mensagem(UsuarioLogado + p.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, foco);
            return;
        case PassoExclusao::PerguntaVinculo:
        case PassoExclusao::Pergunta:
            if (!Pergunta(UsuarioLogado + p.mensagem)) return;
            break;
        case PassoExclusao::Exclui:
            break;
    }
    ApagaRegistro(*alvo);
}

void TEstoqueSaida::BtRefreshClick() {
    Consulta& v = Dados->Venda;
    const QString recno = Texto(v, u"recno");
    const QString linha = Texto(*Dados->DetalheAtivo, u"recno");
    v.atualiza();
    if (!recno.isEmpty()) v.localiza(QStringLiteral("recno"), recno);
    if (!linha.isEmpty()) Dados->DetalheAtivo->localiza(QStringLiteral("recno"), linha);
    FocaCampo(modoExclusao_ == 2 ? static_cast<QWidget*>(DbgVendaDetalhe) : DbgVenda, QStringLiteral("S"));
}

void TEstoqueSaida::HistoricoClick() {
    const QString recusa = RecusaHistorico(CbTipo->currentText());
    if (!recusa.isEmpty()) {
        Mensagem(UsuarioLogado + recusa, QStringLiteral("Atenção"));
        return;
    }
    historico_ = true;
    botoes_.value(QStringLiteral("BtAtivo"))->show();
    botoes_.value(QStringLiteral("BtHistorico"))->hide();
    DefineNota();
}

void TEstoqueSaida::AtivoClick() {
    historico_ = false;
    botoes_.value(QStringLiteral("BtAtivo"))->hide();
    botoes_.value(QStringLiteral("FiltroOn"))->hide();
    botoes_.value(QStringLiteral("BtHistorico"))->show();
    DefineNota();
}

void TEstoqueSaida::SaidaGeralClick() {
    if (Pergunta(PerguntaSaida(UsuarioLogado))) close();
}

void TEstoqueSaida::SairClick() {
    const QString resposta = Mensagem(UsuarioLogado + PerguntaSaidaEsc(), QStringLiteral("Responda-me"), QStringLiteral("?"));
    if (resposta != u"NAO") close();
}

void TEstoqueSaida::MontaPicktListDetalhe() {
    Consulta* linhas = Dados->DetalheAtivo;
    if (CbTipo->currentText() != u"Perdas" || !linhas || !linhas->ativo()) return;
    if (DbgVendaDetalhe->colunaVisivel(QStringLiteral("motivoperda")))
        DbgVendaDetalhe->setListaColuna(QStringLiteral("motivoperda"), MotivosPerda(CbTipo->currentText()));
}
