// The look-ups of the header and of the lines (F3 and F4), and the items a
// consignment return still has out.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "common/Revendas.h"
#include "common/TrocaEmpresa.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/AtalhosMovimento.h"
#include "movement/EstMovDb.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/GradeDados.h"

#include <QComboBox>
#include <QDate>

using namespace estoque_saida;

// Opens a look-up for one field of a dataset. The chosen value is not handed to the caller:
// callers read it back from the destination field of the dataset afterwards, as pesquisaCabecalho
// does with id_fornecedor and placa.
void TEstoqueSaida::abrePesquisa(Consulta& dados, GradeDados* grade, const PesquisaColunaLinha& p) {
    // The look-up receives the destination field itself, so a browsing dataset has to be in edit
    // before the call. A dataset already being inserted or edited keeps its state.
    if (dados.estado() == EstadoConsulta::Navegacao) dados.edita();
    ArgumentosPesquisaF3 a = p.argumentos;
    const QString valor = PesquisaF3(a.tabela, a.conexao, a.coluna1, a.coluna2, a.coluna3, a.titulo, a.largura1,
                                     a.largura2, a.largura3, a.largura, dados.campoSeExiste(p.destino), a.colunaChave,
                                     a.filtro, nullptr, a.colunaExtra, true, a.tabelaEditor, a.direito);
    // Moves one cell to the right in the same row. Without a current cell, or on the last column,
    // the cursor stays where it is.
    if (p.proximaColuna) {
        const QModelIndex atual = grade->currentIndex();
        if (atual.isValid() && atual.column() + 1 < grade->model()->columnCount())
            grade->setCurrentIndex(grade->model()->index(atual.row(), atual.column() + 1));
    }
    Q_UNUSED(valor);
}

// Each branch ends in its own return, so the order of the tests decides which look-up a column
// gets. What no branch claims reaches the end, where the cursor goes to the seller's column.
void TEstoqueSaida::pesquisaCabecalho(const QString& coluna, bool f4) {
    Consulta& v = Dados->Venda;
    if (!v.ativo()) return;
    // The names below are compared in lower case and case-sensitively, so the column has to be
    // lowered first.
    const QString c = coluna.toLower();
    const QString texto = CbTipo->currentText();
    const QString rotulo = estado_.rotuloParte;
    const bool colunaCliente = c == u"nomecliente" || c == u"cliente";
    // F4 serves the seller, and the customer on two kinds of document. On any other column the key
    // ends here without doing anything.
    if (f4) {
        if (c == u"vendedor") {
            // A list that could not be filled has been told: not offered half.
            if (!CarregarRevendas(QString())) return;
            PesquisaColunaLinha p;
            p.argumentos.tabela = TabelaVentp;
            p.argumentos.conexao = QStringLiteral("tmp");
            p.argumentos.coluna1 = QStringLiteral("nome");
            p.argumentos.titulo = QStringLiteral("Tabela de Vendedores");
            p.destino = QStringLiteral("vendedor");
            p.proximaColuna = true;
            abrePesquisa(v, DbgVenda, p);
        } else if (colunaCliente && (texto == u"Orçamento" || texto == u"Teste")) {
            // recebeClienteDaVida writes nothing into a browsing dataset, so the edit has to begin
            // before it is called.
            if (v.estado() == EstadoConsulta::Navegacao) v.edita();
            ChamaCliente(QStringLiteral("P"));
            recebeClienteDaVida(true);
        }
        return;
    }
    // The caption takes part in the choice: a customer column whose caption lacks this text falls
    // through to PesquisaCabecalhoF3 below, under the name nomecliente.
    if (colunaCliente && rotulo.contains(QLatin1String("Cliente [F3]"))) {
        if (v.estado() == EstadoConsulta::Navegacao) v.edita();
        ChamaCliente(QStringLiteral("C"));
        recebeClienteDaVida(false);
        DbgVenda->setFocus();
        return;
    }
    if (c == u"destinatario") {
        if (v.estado() == EstadoConsulta::Navegacao) v.edita();
        ChamaCliente(QStringLiteral("C"));
        // Leaving the customer screen without a name keeps the recipient already in the header.
        if (!FormProceda->VidaCliente.isEmpty() && v.temCampo(u"destinatario"))
            v.campo(u"destinatario").defineTexto(FormProceda->VidaCliente);
        return;
    }
    if (c == u"empresa") {
        // A header not saved (its save told why) does not change company.
        if (v.estado() != EstadoConsulta::Navegacao && !gravaCabecalhoAgora()) return;
        // Both values are taken before the company is chosen, because the header is read again
        // afterwards: recno finds the same document in the new rows, and antiga tells whether
        // anything changed.
        const QString recno = Texto(v, u"recno");
        const QString antiga = Texto(v, u"empresa");
        const QString nova = EscolheEmpresaGrupo(antiga, antiga, Texto(v, u"Numero"), tipo().TabelaDetalhe,
                                                 tipo().TabelaMovimento);
        // An empty answer or the same company counts as no change, and the header is left as it
        // stands. Otherwise the order matters: the local state is dropped, the rows are read
        // again, and the cursor returns to the document by its recno.
        if (!nova.isEmpty() && nova != antiga) {
            v.cancela();
            v.atualiza();
            v.localiza(QStringLiteral("recno"), recno);
        }
        return;
    }
    if (auto p = PesquisaCabecalhoF3(texto, colunaCliente ? QStringLiteral("nomecliente") : c, rotulo)) {
        abrePesquisa(v, DbgVenda, *p);
        // The look-up fills the supplier's id; the name shown in cliente is fetched here. An id
        // without a fantasia leaves the old name in place.
        if (p->destino == u"id_fornecedor" && v.temCampo(u"id_fornecedor")) {
            const QString id = Texto(v, u"id_fornecedor");
            if (!id.isEmpty()) {
                const QString fantasia =
                    ValorSql(QStringLiteral("select fantasia from fornec where id_fornecedor=") + Aspas(id));
                if (!fantasia.isEmpty()) v.campo(u"cliente").defineTexto(fantasia);
            }
        }
        // The document is saved before the refresh, which reads the rows again, and is then found
        // by the copy of placa taken beforehand. The focus goes on to the items.
        if (p->destino == u"placa" && !Texto(v, u"placa").isEmpty()) {
            const QString placa = Texto(v, u"placa");
            // Not saved (its save told why): the header stays in edit.
            if (!gravaCabecalhoAgora()) return;
            v.atualiza();
            v.localiza(QStringLiteral("placa"), placa);
            DbgVendaDetalhe->setFocus();
        }
        return;
    }
    // Any other column: a reseller list when the customer column is one, then the seller's column.
    if (rotulo.contains(QLatin1String("Revenda [F4]"))) {
        PesquisaColunaLinha p;
        p.argumentos.tabela = QStringLiteral("Revenda");
        p.argumentos.coluna1 = QStringLiteral("Fantasia");
        p.argumentos.titulo = QStringLiteral("Relação de Revendas");
        p.destino = QStringLiteral("cliente");
        abrePesquisa(v, DbgVenda, p);
    }
    DbgVenda->selecionaColuna(QStringLiteral("vendedor"));
    DbgVenda->setFocus();
}

// Takes over the choice that the customer screen left in FormProceda. An empty name, a closed
// dataset or a browsing one makes it return without writing, so the caller must have put the
// header in edit.
void TEstoqueSaida::recebeClienteDaVida(bool prospecto) {
    Consulta& v = Dados->Venda;
    const QString nome = FormProceda->VidaCliente;
    if (nome.isEmpty() || !v.ativo() || v.estado() == EstadoConsulta::Navegacao) return;
    v.campo(u"cliente").defineTexto(nome);
    // The F3 path passes false and empties id_clipot; the F4 path passes true and leaves it as it
    // is.
    if (!prospecto && v.temCampo(u"id_clipot")) v.campo(u"id_clipot").defineNulo();
    if (!FormProceda->VidaAnimal.isEmpty() && v.temCampo(u"destinatario"))
        v.campo(u"destinatario").defineTexto(FormProceda->VidaAnimal);
}

// Works on the dataset DetalheAtivo points to, which DefineNota switches between the service order
// lines and the sale lines.
void TEstoqueSaida::pesquisaLinha(const QString& coluna, bool f4) {
    Consulta* l = Dados->DetalheAtivo;
    if (!l->ativo()) return;
    const QString c = coluna.toLower();
    const QString texto = CbTipo->currentText();
    if (f4) {
        if (auto p = PesquisaLinhaF4(c)) abrePesquisa(*l, DbgVendaDetalhe, *p);
        return;
    }
    // This test has to precede the general one for codigo below, which would open the product
    // screen instead of the consigned items.
    if (texto == u"Devolução Venda Consignada" && c == u"codigo") {
        // The look-up ends here; a list not cleaned was shown by its executor.
        static_cast<void>(PesquisaDevolucaoConsignacao());
        return;
    }
    if (c == u"codigo" || c == u"descricao") {
        VerProdutosClick();
        DbgVendaDetalhe->selecionaColuna(QStringLiteral("qtde"));
        DbgVendaDetalhe->setFocus();
        return;
    }
    // The seller needs a company in the header, but just on kinds whose layout shows that column:
    // where it is hidden the user could not fill it in, so the look-up goes ahead.
    if (c == u"vendedor" && layout_.cabecalho.value(QStringLiteral("empresa")).visivel &&
        Texto(Dados->Venda, u"empresa").isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" defina primeiro a Empresa !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (auto p = PesquisaLinhaF3(texto, c, Texto(*l, u"codigo"), Texto(*l, u"empresa"),
                                 DataHoje.isValid() ? DataHoje : QDate::currentDate())) {
        // An empty grid gets a line to receive the value. It is appended after a look-up has been
        // found, so a column without one leaves no blank line behind; fornecedor opens without
        // appending.
        if (l->vazio() && c != u"fornecedor") l->anexa();
        abrePesquisa(*l, DbgVendaDetalhe, *p);
    }
}

// Returns false just when the clean-up of detx is refused. A blank placa or a list left without a
// choice still returns true.
bool TEstoqueSaida::PesquisaDevolucaoConsignacao() {
    Consulta* l = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    const QString placa = Texto(v, u"placa");
    if (l->vazio()) l->anexa();
    RelacaoConsignacao(Texto(v, u"empresa"), placa);
    if (placa.trimmed().isEmpty()) return true;
    // Rows with nothing left are deleted before the list opens, so they cannot be chosen.
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from detx where qtde=0"))) return false;
    PesquisaColunaLinha p;
    p.argumentos.tabela = QStringLiteral("detx");
    p.argumentos.conexao = QStringLiteral("tmp");
    p.argumentos.coluna1 = QStringLiteral("Codigo");
    p.argumentos.coluna2 = QStringLiteral("Qtde");
    p.argumentos.coluna3 = QStringLiteral("descricao");
    // classificacaofiscal serves as the row key here: the look-up writes it into the line, and the
    // code below uses it to read the full row back from detx.
    p.argumentos.colunaChave = QStringLiteral("classificacaofiscal");
    p.argumentos.titulo = QStringLiteral("Relação de Itens Consignados na Venda [") + placa + u']';
    p.destino = QStringLiteral("classificacaofiscal");
    abrePesquisa(*l, DbgVendaDetalhe, p);
    const QString chave = Texto(*l, u"classificacaofiscal");
    if (l->estado() != EstadoConsulta::Navegacao && !chave.isEmpty()) {
        Consulta x(&FormProceda->Tmp);
        if (AbreExistencia(x, FormProceda->Tmp, QStringLiteral("select * from detx where classificacaofiscal=") + Aspas(chave)) ==
            Existencia::Sim) {
            // Fields the active line dataset lacks are skipped, since the line may belong to
            // either of two datasets.
            for (const char16_t* campo :
                 {u"CodigoFornecedor", u"Unidade", u"Desconto", u"VlDesconto", u"Acrescimo", u"PrecoVenda", u"Descricao"})
                if (l->temCampo(campo)) l->campo(campo).defineValor(x.campo(campo).valor());
            // The quantity starts at zero instead of taking the one in detx; the cursor is placed
            // on Qtde below so that it can be typed.
            l->campo(u"Qtde").defineReal(0.0);
            l->campo(u"codigo").defineTexto(Texto(x, u"codigo"));
        }
    }
    DbgVendaDetalhe->selecionaColuna(QStringLiteral("Qtde"));
    DbgVendaDetalhe->setFocus();
    return true;
}
