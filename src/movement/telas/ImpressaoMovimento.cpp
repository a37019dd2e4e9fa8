// The sales screen's print dispatcher and the print layouts it runs: each
// model name of the print panel finds its one routine in the dispatch table
// (movement/DespachoImpressao.h); the text layouts are built by
// printing/ImpressaoMovimento.h and the page layouts are the printing area's
// note templates, filled here.  What other modules print (the A4 simple
// note, boletos, the deposit commitment, product and address labels) is
// reached through the form registry.
#include "movement/telas/EstMov.h"

#include "common/Impressao.h"
#include "common/RotinasSql.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "movement/DespachoImpressao.h"
#include "movement/EstMovDb.h"
#include "movement/ImpressaoCaixaGancho.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/GradeDados.h"
#include "printing/DadosRelatorio.h"
#include "printing/ImpressaoMovimento.h"
#include "printing/LinhasRecibo.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotasVenda.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaTemporarias.h"
#include "schema/MaquinaTabelas.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QTime>

namespace {

// Movement, customer, supplier and product queries below go through this server connection, while
// scratch tables use FormProceda->Tmp and the workstation's settings use ZelvarLocal. FormProceda
// is dereferenced without a check, so it must exist before a print routine runs.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// A closed or empty set, a cursor past the end and a missing column all read as empty text, so
// callers can build SQL and compare values without testing first. The price is that "no such
// column" and "blank value" look the same to the caller.
QString Txt(const Consulta& c, QStringView campo) {
    if (!c.ativo() || c.vazio() || c.eof()) return QString();
    const Campo f = c.campoSeExiste(campo);
    return f.valido() ? f.comoTexto() : QString();
}
// Same rule as Txt, with 0 as the neutral value: a sum whose query failed, or a column the table
// lacks, adds nothing to a total instead of stopping the print.
double Real(const Consulta& c, QStringView campo) {
    if (!c.ativo() || c.vazio() || c.eof()) return 0;
    const Campo f = c.campoSeExiste(campo);
    return f.valido() ? f.comoReal() : 0;
}

// A print freezes the display of the data sets it walks and puts them back
// on their first rows, whichever way it ends (a refusal throws through here).
class Congela {
public:
    // Null entries are accepted and skipped here and in the destructor. The row a set stands on is
    // not remembered, so a caller that needs its row back must keep the recno and locate it after
    // this guard has ended.
    Congela(std::initializer_list<Consulta*> consultas) : consultas_(consultas) {
        for (Consulta* q : consultas_)
            if (q) q->desabilitaControles();
    }
    // The rewind comes before the controls are enabled, so the grid wakes up already on its first
    // row. A set that was closed while the print ran is not moved but still gets its controls
    // back, which keeps the disable and enable calls paired.
    ~Congela() {
        for (Consulta* q : consultas_) {
            if (!q) continue;
            if (q->ativo()) q->primeiro();
            q->habilitaControles();
        }
    }
    // A copy would run the destructor twice and enable the controls twice for a single disable, so
    // copying is ruled out.
    Congela(const Congela&) = delete;
    Congela& operator=(const Congela&) = delete;

private:
    // Borrowed pointers: the guard does not own the sets, and they must outlive it.
    std::vector<Consulta*> consultas_;
};

// Qt keeps override cursors on a stack, so the constructor's push must be matched by exactly one
// pop. Tying both to a scope covers early returns and exceptions, and lets one wait nest inside
// another.
struct Espera {
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { QApplication::restoreOverrideCursor(); }
};

// Amounts on the notes share this two-decimal form; the IPI of the photo note is the exception and
// follows the company's own number of decimals.
QString Dinheiro2(double v) { return LinhaRecibo::Numero(v, 2); }

// The kinds whose note shows a customer (a prospect for quotations).
bool TipoCliente(const QString& tipo) {
    // Matched against the exact text of the kind, accents included, so renaming a kind in the
    // combo changes the party printed. A kind left out of the list, such as "Compra", makes the A5
    // note look the party up in fornec instead of cliente.
    static const QStringList clientes = {
        QStringLiteral("Venda"), QStringLiteral("Cancelada"), QStringLiteral("Venda Consignada"), QStringLiteral("Locação"),
        QStringLiteral("Devolução do Cliente"), QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Orçamento"),
        QStringLiteral("Pré-Pedido"), QStringLiteral("Nova Versão"), QStringLiteral("Saída Interna"),
        QStringLiteral("Transferência Saída"), QStringLiteral("Perdas"), QStringLiteral("Ordem de Serviço"),
        QStringLiteral("Adesão"), QStringLiteral("Pedido Cliente"), QStringLiteral("Desenvolvimento")};
    return clientes.contains(tipo);
}

// The title of the A5 notes by the kind; empty: the layout keeps its own.
QString TituloNotaA5(const QString& tipo, bool letter) {
    const TConfigGlobal& g = ConfigGlobal;
    // Rebuilt on each call rather than kept static, because several titles come from ConfigGlobal
    // and depend on `letter`. For example "Transferência Entrada" gives the configured
    // internal-entry title for the letter and the fixed text for the plain A5.
    const std::pair<const char16_t*, QString> titulos[] = {
        {u"Venda", g.TituloVenda},
        {u"Cancelada", QStringLiteral("Venda Cancelada")},
        {u"Venda Consignada", QStringLiteral("Venda Consignada")},
        {u"Locação", QStringLiteral("Locação")},
        {u"Ordem de Serviço", g.TituloOrdemServico},
        {u"Adesão", g.TituloOrdemServico},
        {u"Compra", g.TiTuloCompra},
        {u"Frete / Remessa", QStringLiteral("Nota de Frete")},
        {u"Transportes", QStringLiteral("Nota Transporte")},
        {u"Orçamento", g.TituloOrcamento},
        {u"Pré-Pedido", QStringLiteral("Pré-Pedido")},
        {u"Nova Versão", QStringLiteral("Nova Versão")},
        {u"Entrada Interna", g.TituloEntInterna},
        {u"Transferência Entrada", letter ? g.TituloEntInterna : QStringLiteral("Transferência Entrada")},
        {u"Transferência Saída", QStringLiteral("Transferência Saída")},
        {u"Saída Interna", g.TituloSaiInterna},
        {u"Pedido para Fornecedor", QStringLiteral("Pedido Fornecedor")},
        {u"Pedido Cliente", g.TituloPedido},
        {u"Desenvolvimento", g.TituloPedido},
        {u"Devolução do Cliente", g.TituloDevCliente},
        {u"Devolução Venda Consignada", QStringLiteral("Consignação Devolvida")},
        {u"Devolução para Fornecedor", g.TituloDevFornecedor},
        {u"Perdas", QStringLiteral("Perda")},
    };
    // The first equal name wins. A configured title that is blank is returned as empty text, just
    // like an unlisted kind, and so has the same effect on the caller.
    for (const auto& [nome, titulo] : titulos)
        if (tipo == QString::fromUtf16(nome)) return titulo;
    return QString();
}

// The title of the 80-column letter: the configured title of the kind's group.
QString TituloCarta(const QString& tipo) {
    // "Adesão" shares the service-order title and "Desenvolvimento" the order title, the same
    // pairing TituloNotaA5 uses. Other kinds hand an empty title to the letter builder.
    if (tipo == u"Ordem de Serviço" || tipo == u"Adesão") return ConfigGlobal.TituloOrdemServico;
    if (tipo == u"Orçamento") return ConfigGlobal.TituloOrcamento;
    if (tipo == u"Pedido Cliente" || tipo == u"Desenvolvimento") return ConfigGlobal.TituloPedido;
    return QString();
}

// The user's name is put in front of the text, so `texto` has to begin with its own comma or
// space. Only the exact answer "SIM" counts as consent; whatever else the dialog returns is a
// refusal.
bool PerguntaImpressao(const QString& texto) {
    return Mensagem(UsuarioLogado + texto, QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM";
}

}  // namespace

// ---- the dispatcher ------------------------------------------------------------------------

void TEstoqueSaida::CbTipoListagemDblClick() {
    // The mode is set before the dispatch because the print routines read it from the member
    // rather than from a parameter. "V" is the preview mode: the notes that test it close the
    // movement forms themselves for other values.
    ModoImpressao = QStringLiteral("V");
    SigaImprimirClick();
}

void TEstoqueSaida::SigaImprimirClick() {
    // The list widget itself may be missing, which is treated like a list with no selection.
    const QListWidgetItem* item = CbTipoListagem ? CbTipoListagem->currentItem() : nullptr;
    if (!item) {
        // A kind that offers no model at all: nothing to run.
        Mensagem(UsuarioLogado + QStringLiteral(", escolha o tipo de impressão !!!"), QStringLiteral("Atenção"));
        return;
    }
    // The text is copied out of the item here, because the routines run below receive it after
    // windows and lists may have changed.
    const QString nome = item->text();
    Consulta& v = Dados->Venda;
    // Both fields are refreshed on each print from the current movement, so they do not keep the
    // names of the movement printed before. They hold the cliente and vendedor columns as they
    // stand in the row.
    if (FormProceda) {
        FormProceda->ClienteEmail = Txt(v, u"cliente");
        FormProceda->VendedorEmail = Txt(v, u"vendedor");
    }
    // Besides the action, the result carries the template name and the query-set letter, which
    // only the template cases use. The installation's own forms go by the name shown in the list
    // instead.
    const ModeloDespacho d = DespachoDoModelo(nome);
    using A = AcaoImpressao;
    // Gathered once for the receipt-printer cases further down, which share the kind, the header
    // and detail table names, the company and the number.
    const QString tipoTexto = CbTipo->currentText();
    const QString H = tipo().TabelaMovimento, D = tipo().TabelaDetalhe;
    const QString e = Txt(v, u"Empresa"), n = Txt(v, u"Numero");
    // There is no default branch, so an action added to the enumeration without a case here prints
    // nothing, and a compiler that checks enum switches can point it out.
    switch (d.acao) {
        case A::ListagemProdutos:
            // Nothing printed; a refused statement was shown by its executor.
            static_cast<void>(listagemProdutos(d.modelo));
            break;
        case A::CompromissoDeposito:
            // The target form is found by class name and entry name, and its arguments go by
            // position. The receivables are handed over as their SQL text, not as the open set.
            AbreEntrada(QStringLiteral("TCompromissoDeposito"), QStringLiteral("CompromissoDeposito"),
                        {Dados->RecPag.sql(), QStringLiteral("movimento")});
            break;
        case A::FastReport: imprimeModeloFast(d.modelo, d.conjunto); break;
        case A::Nenhuma: break;
        case A::ContratoInterno: contratoInterno(d.modelo); break;
        case A::NotaExpedicao: notaExpedicao(false); break;
        // The custody note is the expedition note with another way of counting and another title,
        // so both cases share one routine and differ in this flag.
        case A::NotaCustodia: notaExpedicao(true); break;
        case A::NotaLocacao: NotaA4Locacao(); break;
        case A::Contrato: ImprimirContrato3(); break;
        case A::NotaA4Foto:
            // Told by it when the note could not be made; nothing printed then.
            static_cast<void>(NotaA4Foto());
            break;
        case A::NotaA4UnidadeRelacionada: NotaA4UnidadeRelacionada(); break;
        case A::NotaA5: NotaA5(); break;
        case A::NotaA5Letter: NotaA5Letter(); break;
        case A::ModeloNovo: GerarOrcamentoModeloNovo(); break;
        case A::NotaA4: NotaA4(); break;
        case A::CartaRapidaComprimida: CartaRapidaComprimida(); break;
        case A::FaturaPreImpressa: BtFaturaClick(); break;
        case A::FaturaCompleta: FaturaCompleta(); break;
        case A::Recibo: reciboMovimento(); break;
        case A::Etiqueta:
            // Told by it when the sheet could not be made; nothing printed then.
            static_cast<void>(MontaEtiqueta());
            break;
        case A::Bobina12: Bobina12(); break;
        case A::Bobina10: Bobina10(); break;
        case A::CaixaNotaVenda:
            // The receipt-printer models print whatever the button pressed.
            if (NotaVendaGancho) {
                // The fields are filled by position, so their order must follow the declaration of
                // PedidoNotaVenda. The mode is a fixed "P" here, whatever ModoImpressao holds.
                PedidoNotaVenda p{H, D, e, n, QStringLiteral("P"), this, 0, nome, QStringLiteral("recpag"), tipoTexto};
                NotaVendaGancho(p);
            }
            break;
        case A::CaixaTermica48:
        case A::CaixaTermica41:
        case A::CaixaComprovanteServico: {
            QString layout;
            QStringList argumentos;
            // The three layouts expect different argument lists. The 48-column one takes seven
            // values, the last one empty; the 41-column one takes the first six; the service
            // voucher takes two, with the number before the company, the reverse of the others.
            if (d.acao == A::CaixaTermica48) {
                layout = QStringLiteral("TermicaBobina4200_48col_7pixs");
                argumentos = {tipoTexto, H, D, e, n, QStringLiteral("recpag"), QString()};
            } else if (d.acao == A::CaixaTermica41) {
                layout = QStringLiteral("TermicaBobina4200_41col_8pixs");
                argumentos = {tipoTexto, H, D, e, n, QStringLiteral("recpag")};
            } else {
                layout = QStringLiteral("BobinaComprovanteServico");
                argumentos = {n, e};
            }
            // An unset hook and a hook that answers false end in the same message. The test order
            // matters, since calling an empty hook must be avoided.
            if (!LayoutCaixaGancho || !LayoutCaixaGancho(layout, argumentos))
                Mensagem(UsuarioLogado + QStringLiteral(", o modelo de impressão [") + nome +
                             QStringLiteral("] não está disponível nesta instalação !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
            break;
        }
        case A::CartaRapido: CartaRapido(); break;
        case A::Boleto: BtBoletoClick(); break;
        // The name from the list is passed, not d.modelo, because the form's file is looked up by
        // its title.
        case A::FormularioInstalacao: formularioInstalacao(nome); break;
    }
}

// ---- template models -------------------------------------------------------------------------

namespace {

// Opens the queries of a template model in the report data module.
void AbreConsultasModelo(const std::vector<ConsultaModelo>& consultas) {
    // Without the report data module there are no slots to fill, so callers switch it on with
    // AtivaDbFrp("1") before coming here.
    TDbFrp* m = DbFrp();
    if (!m) return;
    for (const ConsultaModelo& c : consultas) {
        // A slot number the module does not have, or an entry without SQL, is passed over and the
        // remaining queries are still opened.
        Consulta* q = m->Zq(c.slot);
        if (!q || c.sql.isEmpty()) continue;
        // The same connection is set on the query and given to AbreSql, so a local entry reads the
        // workstation's tables and the others read the server. Mixing the two would look for the
        // table in the wrong database.
        Conexao& con = c.local ? FormProceda->ZelvarLocal : Rede();
        q->setConexao(&con);
        AbreSql(*q, con, c.sql);
        // Without an alternative the first result stands. With an alternative and no colunaVazia,
        // it is replaced when the query failed or found no row. With colunaVazia it is also
        // replaced when the first row has that column blank, for example a company found but
        // without its logomarca.
        const bool troca = c.alternativa.isEmpty() ? false
                           : c.colunaVazia.isEmpty() ? (!q->ativo() || q->vazio())
                                                     : (!q->ativo() || q->vazio() || Txt(*q, c.colunaVazia).isEmpty());
        // The alternative reuses the slot, so the template finds its data in the same place
        // whichever query supplied it.
        if (troca) AbreSql(*q, con, c.alternativa);
    }
}

}  // namespace

// The screen is minimised, the report data module is switched on, its slots are filled from the
// movement's keys, and the template runs over them. The module is switched off after the print,
// since the template reads its data from those slots.
void TEstoqueSaida::imprimeModeloFast(const QString& modelo, QChar conjunto) {
    Consulta& v = Dados->Venda;
    MovimentoModelo m;
    m.tabela = tipo().TabelaMovimento;
    m.tabelaDetalhe = tipo().TabelaDetalhe;
    m.empresa = Txt(v, u"Empresa");
    m.numero = Txt(v, u"Numero");
    m.cliente = Txt(v, u"cliente");
    m.vendedor = Txt(v, u"vendedor");
    // The detail list's own SQL is reused, so the template lists the lines by the same filter and
    // order the screen is using.
    m.sqlLinhas = Dados->DetalheAtivo->sql();
    // The side is decided from the kind's text in the combo, not from the movement's row.
    m.ladoFornecedor = LadoFornecedorImpressao(CbTipo->currentText());
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    AbreConsultasModelo(ConsultasModelo(conjunto, m));
    // Template models always open in the preview, whichever button was pressed.
    ImprimeFastReport(modelo, FormProceda->NomeEmpresa, FormProceda->EnderecoEmpresa2, FormProceda->EnderecoEmpresa1,
                      CbTipoListagem, QString(), QString(), 0);
    // Must stay after ImprimeFastReport and be reached on each normal way out, since it pairs with
    // the "1" above.
    AtivaDbFrp(QStringLiteral("0"));
    showMaximized();
}

// Looks the list name up as tituloformulario in impressaotipo and takes the template file from
// nomeformulario. A new form can therefore be added to the table without a case in the dispatcher.
void TEstoqueSaida::formularioInstalacao(const QString& nome) {
    const QString arquivo =
        BuscaValor(QStringLiteral("impressaotipo"), &Rede(), QStringLiteral("tituloformulario"), nome, QStringLiteral("nomeformulario"));
    // A title that is not in the table and a row with a blank file name both arrive as blank text
    // and get the same message.
    if (arquivo.trimmed().isEmpty()) {
        // A name nothing serves would otherwise print nothing and say nothing.
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo de impressão [") + nome + QStringLiteral("] não foi encontrado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    // Forms found through the table run with the fixed query set 'E', so such a template can rely
    // on the slots of that set and no others.
    imprimeModeloFast(arquivo, u'E');
}

// Copies the osdet lines of each movement in the sales list into one scratch table and runs the
// template over it, so a single report covers many movements. False means a statement was refused;
// a list with nothing to print shows a message and still returns true.
bool TEstoqueSaida::listagemProdutos(const QString& modelo) {
    // The name is used for the drop, the create, the inserts and the select, so it is taken once.
    // The drop comes first because a run that was interrupted may have left the table behind.
    const QString t = NomeTabelaTmp();
    // A scratch table that may not exist.
    (void)ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE ") + t, false);
    // The movement's fields are repeated in each line's row, so the template needs no second query
    // to group by date and customer.
    if (!ExecutaSqlTmpLocal(QStringLiteral("CREATE TABLE ") + t +
                            QStringLiteral("(empresa varchar(15),numero varchar(20),data date,cliente varchar(60),codigo varchar(20),"
                                           "descricao varchar(80),observacao blob,qtde double (16,4),INDEX NewIndex (numero,empresa))")))
        return false;
    Consulta movimentos(&Rede());
    // A second query runs over the sales list's SQL, so the walk does not move the cursor of the
    // grid on the screen.
    AbreSql(movimentos, Rede(), Dados->Venda.sql());
    for (movimentos.primeiro(); movimentos.ativo() && !movimentos.eof(); movimentos.proximo()) {
        const QString e = Txt(movimentos, u"empresa"), n = Txt(movimentos, u"numero");
        // Opened anew for each movement by company and number. A movement without lines in osdet
        // leaves no trace in the listing.
        Consulta linhas(&Rede());
        AbreSql(linhas, Rede(),
                QStringLiteral("select codigo,descricao,qtde from osdet where empresa=") + Aspas(e) + QStringLiteral(" and numero=") +
                    Aspas(n));
        const Campo data = movimentos.campoSeExiste(u"data");
        // This text goes into the statement without Aspas, so it has to be a complete SQL literal
        // already, as the quoted empty text used for a missing column is.
        const QString dataSql = data.valido() ? DataHoraSql(data.comoTexto()) : QStringLiteral("''");
        // One insert per product line. The date is joined in as it is, while the quantity passes
        // through FloatSql and the other values are quoted straight from their columns.
        for (linhas.primeiro(); linhas.ativo() && !linhas.eof(); linhas.proximo())
            if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + t +
                                    QStringLiteral("(empresa,numero,cliente,data,codigo,descricao,observacao,qtde) VALUES (") + Aspas(e) +
                                    u',' + Aspas(n) + u',' + Aspas(Txt(movimentos, u"cliente")) + u',' + dataSql + u',' +
                                    Aspas(Txt(linhas, u"codigo")) + u',' + Aspas(Txt(linhas, u"descricao")) + u',' +
                                    Aspas(Txt(movimentos, u"observacao")) + u',' + Aspas(FloatSql(Real(linhas, u"qtde"))) + u')')) {
                (void)ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE ") + t, false);  // clean-up, as at the end
                return false;  // shown by the executor: a listing with lines missing is not printed
            }
    }
    AtivaDbFrp(QStringLiteral("1"));
    TDbFrp* m = DbFrp();
    // Slot 1 carries the lines and slot 2 the company heading. Slot 1 has to be opened first,
    // because the heading's filter reads the company from its first row.
    Consulta* f1 = m->Zq(1);
    f1->setConexao(&FormProceda->Tmp);
    AbreSql(*f1, FormProceda->Tmp, QStringLiteral("select * from ") + t + QStringLiteral(" order by data"));
    Consulta* f2 = m->Zq(2);
    f2->setConexao(&Rede());
    // The heading is that of the first row's company, after sorting by date. When the sales list
    // covers several companies, the others do not get a heading of their own.
    AbreSql(*f2, Rede(),
            QStringLiteral("select empresanomecompleto,logomarca,vendadados,vendamensagem from empresa where descricao=") +
                Aspas(Txt(*f1, u"empresa")));
    // The general settings stand in when the company is not found or has no logo. Their columns
    // are renamed to the names of the first query, so enderecoempresa2 arrives as vendadados and
    // the template works with either source.
    if (!f2->ativo() || f2->vazio() || Txt(*f2, u"logomarca").isEmpty())
        AbreSql(*f2, Rede(),
                QStringLiteral("select logomarca,(empresa)empresanomecompleto,(enderecoempresa2)vendadados,(enderecoempresa1)vendamensagem,"
                               "empresa from configgeral"));
    // Tested on the opened result rather than on the walk above, so movements that had no lines at
    // all lead to the message and not to a blank report.
    const bool vazio = !f1->ativo() || f1->vazio();
    if (vazio)
        Mensagem(UsuarioLogado + QStringLiteral(" não existem dados para serem impressos !!!"), QStringLiteral("Atenção"));
    else
        ImprimeFastReport(modelo, FormProceda->NomeEmpresa, QStringLiteral("Listagem de Produtos por Data e Cliente"), QString(),
                          CbTipoListagem, QString(), QString(), 0);
    // Switched off before the table is dropped, because slot 1 has been reading from that table.
    AtivaDbFrp(QStringLiteral("0"));
    // The scratch table is the workstation's; it does not outlive the listing.
    // Clean-up: a table left behind is this workstation's scratch.
    (void)ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE ") + t, false);
    return true;
}

// Feeds seven slots by number: the movement, its lines, the customer, the remembered printer, the
// receivables, the customer's contract, and two amounts in words. The template finds its data by
// slot, so the numbering must not be shifted.
void TEstoqueSaida::contratoInterno(const QString& modelo) {
    Consulta& v = Dados->Venda;
    const QString e = Txt(v, u"Empresa"), n = Txt(v, u"Numero"), c = Txt(v, u"cliente");
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    // The remembered printer is a preference of this workstation (a failure is logged);
    // the contract prints with the choice on the screen.
    (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra=") + Aspas(CbTipo->currentText()),
                          false);
    // The monthly amount comes from the customer's row in clicont, not from the movement. The
    // movement's total is used separately as the implantation amount.
    const QString valor = BuscaValor(QStringLiteral("clicont"), &Rede(), QStringLiteral("cliente"), c, QStringLiteral("VALOR"));
    // Rounded to four decimals before it is written out in words, so binary residue does not reach
    // the text: 150.12346 becomes 1501234.6, rounds to 1501235 and gives 150.1235.
    const double mensal = std::round(TextoParaFloat(valor) * 10000.0) / 10000.0;
    // The fields stand for slot, SQL, alternative, column to test and local. Slot 4 sets local
    // because its table is on the workstation, and it reads back the value updated above, so that
    // update has to run first. Slot 7 selects two constants, which gives the template a one-row
    // set for the texts in words.
    std::vector<ConsultaModelo> q = {
        {1, QStringLiteral("select * from ") + tipo().TabelaMovimento + QStringLiteral(" where numero=") + Aspas(n) +
                QStringLiteral(" and empresa=") + Aspas(e)},
        {2, Dados->DetalheAtivo->sql()},
        {3, QStringLiteral("select * from cliente where fantasia=") + Aspas(c)},
        {4, QStringLiteral("select impressorabarra from ") + TabelaConfigGrl, QString(), QString(), true},
        {5, Dados->RecPag.sql()},
        {6, QStringLiteral("select *from clicont where cliente=") + Aspas(c)},
        {7, QStringLiteral("select ") + Aspas(ValorPorExtenso(mensal)) + QStringLiteral(" as valor, ") +
                Aspas(ValorPorExtenso(Real(v, u"total"))) + QStringLiteral(" as valorimplantacao")},
    };
    AbreConsultasModelo(q);
    ImprimeFastReport(modelo, QString(), QString(), QString(), CbTipoListagem, QString(), QString(), 0);
    showMaximized();
    AtivaDbFrp(QStringLiteral("0"));
}

// Works out one quantity and hands it, with the header and line SQL, to the ImpNotaExpedicao
// layout. The custody note walks the lines on the screen, the ordinary note asks the server for a
// sum, and the last argument carries the "Custódia" title or stays empty.
void TEstoqueSaida::notaExpedicao(bool custodia) {
    Consulta& v = Dados->Venda;
    const QString e = Txt(v, u"Empresa"), n = Txt(v, u"Numero");
    const QString D = tipo().TabelaDetalhe;
    double quantidade = 0;
    if (custodia) {
        double entregue = 0;
        {
            // The inner block ends the freeze before the message below can appear, so the grid is
            // live again and back on its first row by then.
            Congela congela{Dados->DetalheAtivo};
            Consulta& l = *Dados->DetalheAtivo;
            for (l.primeiro(); l.ativo() && !l.eof(); l.proximo()) {
                quantidade += Real(l, u"Qtde");
                // The delivered quantity of a line is read from its LucroPresumido column, and the
                // message below relies on that meaning.
                entregue += Real(l, u"LucroPresumido");
            }
        }
        // Sums of doubles are compared with a tolerance, since 0.1 + 0.2 and 0.3 differ in the
        // last bits. A movement without lines gives 0 against 0 and is refused by the same test.
        if (std::abs(entregue - quantidade) < 1e-9) {
            Mensagem(UsuarioLogado + QStringLiteral(", todos os itens já foram entregues não é possível imprimir nota de custódia !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
            return;
        }
        quantidade = entregue;
    } else {
        Consulta s(&Rede());
        // Lines without a company are accepted as belonging to the movement. In SQL a comparison
        // with null is not true, so a line whose tipo is null stays out of the sum together with
        // the 'R' lines.
        AbreSql(s, Rede(),
                QStringLiteral("select sum(qtde) as soma from ") + D + QStringLiteral(" where Numero=") + Aspas(n) +
                    QStringLiteral(" and (empresa=") + Aspas(e) + QStringLiteral(" or empresa is null) and tipo<>'R'"));
        quantidade = Real(s, u"soma");
    }
    // Searches for a sale of the same company whose placa column holds this movement's number.
    // Columns and values are paired by position around the semicolon, so company X and number 12
    // are searched as "X;12".
    const QString referencia = BuscaValorAux(QStringLiteral("venda"), &Rede(), QStringLiteral("empresa;placa"),
                                             e + u';' + n, QStringLiteral("numero"));
    // The custody note needs that related sale and ends here without one; the ordinary note goes
    // on with an empty reference.
    if (custodia && referencia.isEmpty()) return;
    const QStringList argumentos = {v.sql(), Dados->DetalheAtivo->sql(), QStringLiteral("V"), FloatSql(quantidade), QStringLiteral("1"),
                                    referencia, custodia ? QStringLiteral("Custódia") : QString()};
    if (!LayoutCaixaGancho || !LayoutCaixaGancho(QStringLiteral("ImpNotaExpedicao"), argumentos))
        Mensagem(UsuarioLogado + QStringLiteral(", a nota de expedição não está disponível nesta instalação !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
}

// Acts as a gate before NotaA4: the party must be registered, and then the A4 note routine does
// the printing according to the model selected in the list.
void TEstoqueSaida::reciboMovimento() {
    const QString c = Txt(Dados->Venda, u"cliente");
    // "Compra Consignada" is the one kind whose party is looked up among the suppliers; for the
    // others the cliente column is searched in the customers.
    const bool fornecedor = CbTipo->currentText() == u"Compra Consignada";
    // The recno serves purely as proof that the row exists, and its value is not used further.
    const QString recno = BuscaValor(fornecedor ? QStringLiteral("fornec") : QStringLiteral("cliente"), &Rede(),
                                     QStringLiteral("fantasia"), c, QStringLiteral("recno"));
    if (recno.isEmpty()) {
        DbgVenda->setFocus();
        const QString texto =
            fornecedor ? QStringLiteral(", Fornecedor não cadastrado, use F3 para pesquisar fornecedor. "
                                        "É necessário que o fornecedor esteja cadastrado para emissão do recibo.")
                       : QStringLiteral(" cliente não cadastrado, use F3 para pesquisar clientes. "
                                        "É necessário que o cliente esteja cadastrado para emissão do recibo.");
        Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    NotaA4();
}

// ---- roll receipts and letters ----------------------------------------------------------------

namespace {

// Collects what the text layouts have in common. The instalments are left to the caller, because
// the letters must first reopen the receivables with another query. The header is read before the
// customer, whose name it supplies, and `produtos` is true for the rolls and false for the
// letters.
MovimentoImpressao LeMovimento(TEstoqueArq& dados, Consulta& linhas, bool produtos) {
    MovimentoImpressao m;
    m.empresa = EmpresaAtual();
    m.cabecalho = LeCabecalho(dados.Venda);
    m.linhas = LeLinhas(linhas, produtos);
    m.cliente = LeCliente(m.cabecalho.cliente);
    m.dataAtual = DataAtual;
    m.horaAtual = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    return m;
}

}  // namespace

// The receivables are frozen along with the lines because LeParcelas walks them too. The leading
// :: picks the layout builder; without it the name would mean this method.
void TEstoqueSaida::Bobina10() {
    Congela congela{Dados->DetalheAtivo, &Dados->RecPag};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, true);
    m.parcelas = LeParcelas(Dados->RecPag);
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::Bobina10(m), m.cabecalho.numero);
}

// Same path as Bobina10 with the other layout, and it prints the receivables just as the screen
// has them open.
void TEstoqueSaida::Bobina12() {
    Congela congela{Dados->DetalheAtivo, &Dados->RecPag};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, true);
    m.parcelas = LeParcelas(Dados->RecPag);
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::Bobina12(m), m.cabecalho.numero);
}

// Only the lines are frozen here, since the receivables are about to be reopened. They are read
// after that, so the letter shows the result of the new query and not the list the user had open.
void TEstoqueSaida::CartaRapido() {
    Congela congela{Dados->DetalheAtivo};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, false);
    // The letter lists the payments by number prefix and customer; the
    // receivables list keeps that query afterwards.
    Consulta& r = Dados->RecPag;
    // The pattern is the number followed by %, so for movement 12 a document such as 12-F1
    // matches. The same set is reopened in place, which is why LeParcelas must come after it.
    AbreSqlRepetindo(r, Rede(),
                     QStringLiteral("select * from recpag where documento like ") + Aspas(m.cabecalho.numero + u'%') +
                         QStringLiteral(" and cliente=") + Aspas(m.cabecalho.cliente));
    m.parcelas = LeParcelas(r);
    // The default printer is read again just before sending, a step the roll receipts do not take.
    FormProceda->PrintDos.LerImpressoraPadrao();
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::CartaRapido(m, TituloCarta(CbTipo->currentText())), m.cabecalho.numero);
}

void TEstoqueSaida::CartaRapidaComprimida() {
    Congela congela{Dados->DetalheAtivo};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, false);
    Consulta& r = Dados->RecPag;
    // Unlike the other letter, this one filters by the number prefix alone and sorts by document.
    // The receivables list stays on this query too when the print is over.
    AbreSqlRepetindo(r, Rede(),
                     QStringLiteral("select * from recpag where Documento like ") + Aspas(m.cabecalho.numero + u'%') +
                         QStringLiteral(" order by Documento"));
    m.parcelas = LeParcelas(r);
    FormProceda->PrintDos.LerImpressoraPadrao();
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::CartaRapidaComprimida(m), m.cabecalho.numero);
}

// ---- A5 notes -------------------------------------------------------------------------------

void TEstoqueSaida::NotaA5() {
    static_cast<void>(imprimeNotaA5(false));  // declined or not made: told by it
}
void TEstoqueSaida::NotaA5Letter() {
    static_cast<void>(imprimeNotaA5(true));  // declined or not made: told by it
}

// Fills both A5 layouts through component names they share. The letter gets its lines from a
// scratch copy, the plain note from a query on the server. False means the user declined or a line
// could not be copied, and the reason has been shown by then.
bool TEstoqueSaida::imprimeNotaA5(bool letter) {
    Consulta& v = Dados->Venda;
    Consulta& recpag = Dados->RecPag;
    const QString tipoTexto = CbTipo->currentText();
    const QString modelo = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text() : QString();
    // Prices are suppressed by the exact name of the list entry and for the plain layout only, so
    // renaming that entry in the list would bring the prices back.
    const bool semPreco = !letter && modelo == u"Nota Simples A5 sem Preço";
    // A closed receivables list counts as having no payments. The && chain asks only for these
    // three kinds, and the question comes before the wait cursor and the minimising, so a refusal
    // leaves the screen untouched.
    if ((!recpag.ativo() || recpag.vazio()) &&
        (tipoTexto == u"Venda" || tipoTexto == u"Pedido Cliente" || tipoTexto == u"Desenvolvimento") &&
        !PerguntaImpressao(QStringLiteral(", Não existem pagamentos associados deseja imprimir mesmo assim ?")))
        return false;
    // A snapshot of the header by value, so the fields used below do not depend on where the sales
    // list stands later.
    const CabecalhoImpressao h = LeCabecalho(v);
    Espera espera;
    // Minimised while the note is made and previewed; a note that could not
    // be made brings the screen back as well.
    EntregaJanela entrega(this, Qt::WindowMaximized);
    DefineFormVendaPreview(this);
    {
        // The note and its line query live in this block, so ImprimirQuickReport has to be done
        // with them when it returns. Leaving the block also thaws the grid before MontaDetalhe
        // reloads it.
        Congela congela{Dados->DetalheAtivo, &recpag};
        std::unique_ptr<TNotaSimplesA5> nota;
        Consulta linhas(&Rede());
        if (letter) {
            // The plain pointer is kept beside the owner because ImpTmp belongs to the letter's
            // class and cannot be reached through the base pointer. Ownership stays with `nota`.
            auto* l = new TNotaSimplesA5Letter;
            nota.reset(l);
            // The letter lists its lines from the workstation's scratch copy.
            // Fails only when the scratch table is missing, and it is declared again just below.
            (void)ExecutaSqlTmpLocal(QStringLiteral("delete from vendadet"), false);
            l->ImpTmp.setConexao(&FormProceda->Tmp);
            // The first attempt is silent, since a missing table is expected on a new workstation.
            // The table is then declared and opened a second time, now with errors shown.
            if (!AbreSql(l->ImpTmp, FormProceda->Tmp, QStringLiteral("select * from vendadet order by recno"), false) ||
                !l->ImpTmp.ativo()) {
                // The open below reports a table still missing.
                static_cast<void>(ExecutaDaLista(DeclaracoesTemporarias(), "tmp\\vendadet"));
                AbreSql(l->ImpTmp, FormProceda->Tmp, QStringLiteral("select * from vendadet order by recno"));
            }
            // Read once before the loop, as the answer is the same for the whole note while the
            // location itself needs a lookup per line.
            const bool localizacao = ConfigAtiva(QStringLiteral("notaa5letterlocalizacao"));
            Consulta& q = *Dados->DetalheAtivo;
            for (; q.ativo() && !q.eof() && !q.vazio(); q.proximo()) {
                // Lines of tipo "R" are left out here for the same reason the plain note's query
                // has tipo<>'R': both layouts must list the same lines.
                if (Txt(q, u"tipo") == u"R") continue;
                QString detalhada = Txt(q, u"detalhada");
                if (localizacao) {
                    const QString local = BuscaValor(QStringLiteral("estoque"), &Rede(), QStringLiteral("codigo;empresa"),
                                                     Txt(q, u"codigo") + u';' + Txt(q, u"empresa"), QStringLiteral("localizacao"));
                    // The location replaces the detailed text with the plain description plus the
                    // place: description "Parafuso" stored at "A3" prints as "Parafuso (A3)". A
                    // product with no location keeps its detailed text.
                    if (!local.trimmed().isEmpty()) detalhada = Txt(q, u"descricao") + QStringLiteral(" (") + local + u')';
                }
                l->ImpTmp.anexa();
                for (const char16_t* c : {u"numero", u"codigo", u"unidade", u"desconto", u"vldesconto", u"acrescimo", u"vlacrescimo",
                                          u"codigofornecedor", u"qtde", u"precovenda", u"total"}) {
                    // A column is copied only when both the movement's lines and the scratch table
                    // have it, so the loop serves detail tables with different columns. The SQL
                    // form of the value is used, not its display form.
                    const Campo f = q.campoSeExiste(QString::fromUtf16(c));
                    if (f.valido() && l->ImpTmp.temCampo(QString::fromUtf16(c)))
                        l->ImpTmp.campo(QString::fromUtf16(c)).define(f.comoTextoSql());
                }
                if (l->ImpTmp.temCampo(u"detalhada")) l->ImpTmp.campo(u"detalhada").define(detalhada);
                if (!l->ImpTmp.grava()) {
                    // A note without one of its lines is no note.
                    Mensagem(UsuarioLogado + QStringLiteral(", a nota não pôde ser montada: ") +
                                 l->ImpTmp.erro().mensagem + QStringLiteral(" !!!"),
                             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
                    // Nothing needs freeing by hand: the unique_ptr drops the note, the guards
                    // thaw and rewind the lists, and the cursor and window are restored as their
                    // objects go out of scope.
                    return false;
                }
            }
            // After the inserts the cursor stands on the last row, and the note has to begin with
            // the first.
            l->ImpTmp.primeiro();
        } else {
            nota = std::make_unique<TNotaSimplesA5>();
            // Lines written by another machine under the same number are kept out; a blank or null
            // machine is accepted as part of the movement.
            AbreSql(linhas, Rede(),
                    QStringLiteral("select * from ") + tipo().TabelaDetalhe + QStringLiteral(" where Numero=") + Aspas(h.numero) +
                        QStringLiteral(" and (maquina=") + Aspas(h.maquina) +
                        QStringLiteral(" or maquina='' or maquina is null) and tipo<>'R' and Empresa=") + Aspas(h.empresa) +
                        QStringLiteral(" order by ") + tipo().OrdemDetalhe);
            nota->setLinhas(&linhas);
        }
        TNotaSimplesA5& n = *nota;
        // The letter starts from the program's own logo and texts. This must come before
        // DadosEmpresaRelatorio, which receives pointers to the same components and can then put
        // the company's data over them.
        if (letter) {
            if (Variaveis) n.c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
            n.c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa1;
            n.c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa2;
            n.c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;
        }
        ControlesCabecalho cc;
        // These are addresses of the note's own fields, so the routine writes straight into the
        // layout. They are valid only while the note exists.
        cc.qrNome = &n.c(QStringLiteral("EmpresaVenda")).texto;
        cc.qrDados = &n.c(QStringLiteral("QrDados")).texto;
        cc.qrMensagem = &n.c(QStringLiteral("QrMensagem")).texto;
        cc.qrImagem = &n.c(QStringLiteral("Imagem")).imagem;
        DadosEmpresaRelatorio(h.empresa, cc);
        // The party: a supplier, or a customer (a prospect for a quotation).
        const QString c = Aspas(h.cliente);
        // One of three sets is opened, and the layout is left to print from that one. The prospect
        // table is tried for a quotation on the plain layout when the name exists there; a
        // quotation for a registered customer falls through to cliente.
        if (!TipoCliente(tipoTexto)) {
            AbreSql(n.Fornec, Rede(), QStringLiteral("select * from fornec where fantasia=") + c);
        } else if (!letter && tipoTexto == u"Orçamento" &&
                   !BuscaValor(QStringLiteral("clipot"), &Rede(), QStringLiteral("fantasia"), h.cliente, QStringLiteral("recno")).isEmpty()) {
            AbreSql(n.CliPot, Rede(), QStringLiteral("select * from clipot where fantasia=") + c);
        } else {
            AbreSql(n.Cliente, Rede(), QStringLiteral("select * from cliente where fantasia=") + c);
        }
        // For the two order kinds the issue date and its label appear only when the setting asks
        // for them. The text is still filled below, which does no harm to a hidden component.
        if ((tipoTexto == u"Pedido Cliente" || tipoTexto == u"Desenvolvimento") && !ConfigGlobal.pedidoimprimeemissao) {
            n.c(QStringLiteral("Emissao")).visivel = false;
            n.c(QStringLiteral("LbEmissao")).visivel = false;
        }
        n.c(QStringLiteral("QrNumero")).texto = h.numero;
        n.c(QStringLiteral("QrNF")).texto = h.nf;
        n.c(QStringLiteral("DataVenda")).texto = h.data;
        n.c(QStringLiteral("Emissao")).texto = DataAtual + u' ' + HoraAtual;
        n.c(QStringLiteral("QrVendedor")).texto = h.vendedor;
        // The gross sum is rebuilt from the net total: 95 with a discount of 5 gives 100, and 110
        // with a surcharge of 10 also gives 100.
        n.c(QStringLiteral("Soma")).texto = Dinheiro2(h.total + h.desconto - h.acrescimo);
        // One pair of components serves both discount and surcharge, so it starts hidden. A
        // discount takes it first, and a surcharge gets it, with its label changed, when there is
        // no discount.
        n.c(QStringLiteral("Desconto")).visivel = false;
        n.c(QStringLiteral("LbOutrosDescontos")).visivel = false;
        if (h.desconto > 0) {
            n.c(QStringLiteral("Desconto")).texto = Dinheiro2(h.desconto);
            n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = true;
        } else if (h.acrescimo > 0) {
            n.c(QStringLiteral("Desconto")).texto = Dinheiro2(h.acrescimo);
            n.c(QStringLiteral("LbOutrosDescontos")).texto = QStringLiteral("Acréscimo:");
            n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = true;
        }
        n.c(QStringLiteral("Liquido")).texto = Dinheiro2(h.total);
        // The payments, walked from the receivables list's current row.
        LinhasPagamento = 0;
        QStringList memo;
        if (!semPreco) {
            // The payment lines are counted before the observation is added to the memo, because
            // the height calculation wants the two counts apart.
            memo = LinhasPagamentoA5(h, LeParcelas(recpag, true), FormProceda->Moeda);
            LinhasPagamento = int(memo.size());
        }
        // One more than the number of payment lines, so the height is worked out from at least 1
        // even when nothing is paid or the prices are hidden.
        ++LinhasPagamento;
        const QString observacao = h.observacao;
        ComponenteRelatorio& qrMemo = n.c(QStringLiteral("QRMemo1"));
        if (!observacao.isEmpty() || !memo.isEmpty()) {
            // Counts the observation's lines by its line breaks. Two payments and a three-line
            // observation reach AlturaMemoA5 as 3 and 3, the first being the two payments plus the
            // one added above.
            const int m = observacao.isEmpty() ? 0 : int(observacao.split(u'\n').size());
            qrMemo.area.setHeight(AlturaMemoA5(LinhasPagamento, m));
            // The footer can grow but not shrink: a memo that ends at 200 needs a band of at least
            // 215, and a band already taller than that keeps its height. It must follow the memo's
            // new height, which it reads.
            n.banda(QStringLiteral("Rodape")).altura = std::max(n.banda(QStringLiteral("Rodape")).altura, qrMemo.area.bottom() + 15);
            if (!observacao.isEmpty()) memo << observacao;
        }
        qrMemo.texto = memo.join(u'\n');
        // Has to come after the discount block, which may have made Desconto and its label
        // visible; placed earlier, the amount would show again on a note without prices.
        if (semPreco) {
            for (const char* nome : {"QrPrecoVenda", "QrTotal", "Soma", "Desconto", "Liquido", "LbTotalNota", "LbOutrosDescontos",
                                     "LbTotalPagar", "LbPreco", "LbAcrescimo"})
                n.c(QLatin1String(nome)).visivel = false;
            // From here the places freed by the prices are relabelled for delivery, volume, check
            // mark and produced quantity, and the name component is bound to the Fantasia column.
            n.c(QStringLiteral("Nome")).campo = QStringLiteral("Fantasia");
            n.c(QStringLiteral("LbData")).texto = QStringLiteral("Entrega");
            n.c(QStringLiteral("LbVisto")).texto = QStringLiteral("Volume");
            n.c(QStringLiteral("LbPagar")).texto = QStringLiteral("Visto");
            n.c(QStringLiteral("LbDesconto")).area.setWidth(70);
            n.c(QStringLiteral("LbDesconto")).texto = QStringLiteral("Produzido");
        }
        const QString titulo = TituloNotaA5(tipoTexto, letter);
        if (!titulo.isEmpty()) n.c(QStringLiteral("QrTipoNota")).texto = titulo;
        ImprimirQuickReport(this, n.relatorio, ModoImpressao);
    }
    // A direct print opens no preview, so nothing else would bring the
    // screen back.
    if (ModoImpressao != u"V") FechaFormsMovimento();
    // Reloads the lines after the block has ended, so the work is done on a thawed list, and the
    // order given is the one the screen normally uses.
    MontaDetalhe(tipo().OrdemDetalhe);
    DbgVenda->setFocus();
    return true;
}

// ---- A4 notes ---------------------------------------------------------------------------------

void TEstoqueSaida::NotaA4() {
    Consulta& v = Dados->Venda;
    const QString modelo = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text() : QString();
    // The simple A4 note is the printing area's, reached through the
    // registry.
    const bool registrado = EntradaRegistrada(QStringLiteral("TNotaSimplesA4"), QStringLiteral("ImprimeNotaSimplesA4"));
    // Minimised while the note's preview is up, back once it has left the
    // screen, or at once when no preview opened.
    std::optional<EntregaJanela> entrega;
    // The screen is minimised only when the note's entry exists. The optional holds the guard
    // until the end of the function, and stays empty when there is nothing that could open a
    // preview.
    if (registrado) {
        entrega.emplace(this, Qt::WindowMaximized);
        DefineFormVendaPreview(this);
    }
    // Called even when the entry is not registered, so the registry deals with that case. The
    // thirteen arguments go by position, which is why an absent widget contributes empty text and
    // is not left out.
    AbreEntrada(QStringLiteral("TNotaSimplesA4"), QStringLiteral("ImprimeNotaSimplesA4"),
                {CbTipo->currentText(), modelo, Txt(v, u"Empresa"), Txt(v, u"Numero"),
                 Variaveis ? Variaveis->SistemaAtivo : QString(), Dados->DetalheAtivo->sql(), Dados->RecPag.sql(),
                 QtConsignacaoDevolvida ? QtConsignacaoDevolvida->text() : QString(),
                 VlConsignacaoTotal ? VlConsignacaoTotal->text() : QString(), Att ? Att->text() : QString(),
                 ModoImpressao, QString(), QStringLiteral("#,##0.00")},
                false);
    if (registrado && ModoImpressao != u"V") FechaFormsMovimento();
    DbgVenda->setFocus();
}

// The receivables go out as SQL together with this screen's object name. The finance list is
// reloaded afterwards because generating boletos can change the rows it shows.
void TEstoqueSaida::BtBoletoClick() {
    AbreEntrada(QStringLiteral("TBoletos"), QStringLiteral("GerarBoletos"), {Dados->RecPag.sql(), objectName()}, false);
    recarregaFinanceiro();
    if (DbgRecPag) DbgRecPag->setFocus();
}


// ---- the own A4 notes --------------------------------------------------------------------------

namespace {

// The company block of the A4 notes: the program's logo and texts.
void BlocoEmpresa(NotaPagina& n) {
    // When Variaveis does not exist, the layout keeps the picture it was built with. Unlike the A5
    // notes, these take the heading from the program's own texts and do not read the movement's
    // company.
    if (Variaveis) n.c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
    n.c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;
    n.c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa1;
    n.c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa2;
}

// A note handed to the band runner, which frees it when its viewer closes.
template <class Nota>
struct FormNota : FormRelatorio {
    // Held by value, so the note's queries and report exist exactly as long as the form that the
    // runner owns.
    Nota nota;
};

// The photo note with the scratch copy of its lines, freed with it.
struct NotaFotoMovimento : TNotaSimplesA4Foto {
    // The note itself keeps just a plain pointer to its lines, so the query must live here: a
    // local one would be gone while the preview is still drawing pages.
    std::unique_ptr<Consulta> copia;
};

// A CPF counts when its digits form a number above zero, so a blank one or a mask filled with
// zeros is taken as absent and the caller prints the cgc column instead.
bool CpfConta(const QString& cpf) { return TextoParaInteiro(SoNumeros(cpf, 15)) > 0; }

// The shortest general form of a quantity ("3", "2,5").
QString QuantidadeCurta(double q) { return LinhaRecibo::Quantidade(q); }

// The names must be components of the note, as each is looked up and changed without a test.
void Esconde(NotaPagina& n, std::initializer_list<const char*> nomes) {
    for (const char* nome : nomes) n.c(QLatin1String(nome)).visivel = false;
}

}  // namespace

void TEstoqueSaida::NotaA4UnidadeRelacionada() {
    Consulta& v = Dados->Venda;
    const CabecalhoImpressao h = LeCabecalho(v);
    EntregaJanela entrega(this, Qt::WindowMaximized);
    DefineFormVendaPreview(this);
    // Allocated on the heap because the viewer outlives this function. Once handed to
    // VisualizarRelatorioFortes the pointer belongs to the runner and must not be touched again.
    auto* nota = new FormNota<TCaixaSimplesA4>;
    TCaixaSimplesA4& n = nota->nota;
    const QString H = tipo().TabelaMovimento, D = tipo().TabelaDetalhe;
    AbreSql(n.VendaX, Rede(),
            QStringLiteral("select * from ") + H + QStringLiteral(" where empresa=") + Aspas(h.empresa) + QStringLiteral(" and numero=") +
                Aspas(h.numero) +
                // A header written without its machine is still the movement on the screen.
                (h.maquina.isEmpty() ? QStringLiteral(" and (maquina='' or maquina is null)")
                                     : QStringLiteral(" and maquina=") + Aspas(h.maquina)));
    n.c(QStringLiteral("QrNumero")).texto = h.numero;
    // The lines are taken by number and company, without the machine filter of the header above.
    // The 'R' lines are excluded in the query, so the quantity loop needs no test of its own.
    AbreSql(n.VendaDetX, Rede(),
            QStringLiteral("select * from ") + D + QStringLiteral(" where Numero=") + Aspas(h.numero) + QStringLiteral(" and Empresa=") +
                Aspas(h.empresa) + QStringLiteral(" and tipo<>'R' order by ") + tipo().OrdemDetalhe);
    // The party is read from the customers for every kind.
    AbreSql(n.Cliente, Rede(), QStringLiteral("select * from cliente where fantasia=") + Aspas(h.cliente));
    double quantidade = 0;
    for (n.VendaDetX.primeiro(); n.VendaDetX.ativo() && !n.VendaDetX.eof(); n.VendaDetX.proximo())
        quantidade += Real(n.VendaDetX, u"QTDE");
    // The counting loop leaves the set past its last row; without this step the note would start
    // with no line to print.
    n.VendaDetX.primeiro();
    const QString cpf = Txt(n.Cliente, u"cpf");
    // The personal number has priority here, and the company number is used when there is none.
    // The invoice duplicate further down chooses in the opposite order.
    n.c(QStringLiteral("CpfCnpj")).texto = CpfConta(cpf) ? cpf : Txt(n.Cliente, u"cgc");
    BlocoEmpresa(n);
    n.c(QStringLiteral("QrTipoNota")).texto = FormProceda->TituloNotaA4;
    n.c(QStringLiteral("DataVenda")).texto = h.data;
    // Every receivable of the list, read again from the server.
    Dados->RecPag.atualiza();
    QStringList memo;
    // One memo line per receivable, then the observation, which is read from the header just
    // fetched from the server rather than from the snapshot.
    for (const ParcelaImpressao& p : LeParcelas(Dados->RecPag)) memo << LinhaPagamentoA4(p, FormProceda->Moeda);
    const QString observacao = Txt(n.VendaX, u"OBSERVACAO");
    if (!observacao.isEmpty()) memo << observacao;
    n.c(QStringLiteral("QrMemo1")).texto = memo.join(u'\n');
    const double total = Real(n.VendaX, u"TOTAL"), desconto = Real(n.VendaX, u"DESCONTOTOTAL");
    // The gross amount is the stored total with the discount added back, so a total of 95 with a
    // discount of 5 prints 100, 5 and 95.
    n.c(QStringLiteral("Soma")).texto = Dinheiro2(total + desconto);
    n.c(QStringLiteral("Desconto")).texto = Dinheiro2(desconto);
    n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = desconto > 0;
    n.c(QStringLiteral("Liquido")).texto = Dinheiro2(total);
    n.c(QStringLiteral("QtdeItens")).texto = QuantidadeCurta(quantidade);
    // Always on the screen first, whichever button was pressed; the runner
    // writes the page count and ends the action when the viewer is open.
    VisualizarRelatorioFortes(nota, n.relatorio, QStringLiteral("S"), false, QStringLiteral("V"), 1, QString(), QString());
}

// Prints the purchase note from a scratch copy of the lines. True covers both a note that was made
// and a print the user declined; false means the scratch tables could not be cleared or a line
// could not be saved.
bool TEstoqueSaida::NotaA4Foto() {
    Consulta& v = Dados->Venda;
    Consulta& recpag = Dados->RecPag;
    const CabecalhoImpressao h = LeCabecalho(v);
    // Kept so that the sales list can be put back on this movement once the print is over.
    const QString recno = Txt(v, u"recno");
    const QString tipoTexto = CbTipo->currentText();
    // A note that could not be made brings the screen back as well.
    EntregaJanela entrega(this, Qt::WindowMaximized);
    DefineFormVendaPreview(this);
    if ((!recpag.ativo() || recpag.vazio()) &&
        (tipoTexto == u"Venda" || tipoTexto == u"Pedido Cliente" || tipoTexto == u"Desenvolvimento") &&
        !PerguntaImpressao(QStringLiteral(", não existe pagamentos associados deseja imprimir mesmo assim ?"))) {
        // Declined: the screen comes back as it was.
        FechaFormsMovimento();
        return true;
    }
    Espera espera;
    // Created after the question, so a refusal has nothing to free. Until the runner receives it
    // this function owns the note, and each early exit from here on has to delete it.
    auto* nota = new FormNota<NotaFotoMovimento>;
    NotaFotoMovimento& n = nota->nota;
    {
        Congela congela{Dados->DetalheAtivo, &recpag};
        // Told by LimpaTabelaTmp: a note over another's lines is no note.
        if (!LimpaTabelaTmp(QStringLiteral("vendadet"), QStringLiteral("Tmp")) ||
            !LimpaTabelaTmp(QStringLiteral("detalhe"), QStringLiteral("Tmp"))) {
            delete nota;
            return false;
        }
        const QString moeda = FormProceda->Moeda;
        n.c(QStringLiteral("LbTotalNota")).texto = QStringLiteral("Total  da Nota ") + moeda + QStringLiteral(" :");
        n.c(QStringLiteral("LbTotalPagar")).texto = QStringLiteral("Total  a Pagar ") + moeda + QStringLiteral(" :");
        n.c(QStringLiteral("QrApelido")).texto = Att ? Att->text() : QString();
        n.c(QStringLiteral("DataVenda")).texto = h.data;
        BlocoEmpresa(n);
        n.c(QStringLiteral("QrTipoNota")).texto = ConfigGlobal.TiTuloCompra;
        // The party is taken from the suppliers for whatever kind is selected, in line with the
        // purchase title set above.
        AbreSql(n.Fornec, Rede(), QStringLiteral("select * from fornec where fantasia=") + Aspas(h.cliente));
        n.c(QStringLiteral("Liquido")).texto = Dinheiro2(h.total);
        n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = h.desconto > 0;
        if (h.desconto > 0) n.c(QStringLiteral("Desconto")).texto = Dinheiro2(h.desconto);
        // The lines are copied to the workstation's scratch table, which the note lists.
        auto copia = std::make_unique<Consulta>(&FormProceda->Tmp, QStringLiteral("ImpTmp"));
        // This reference stays good after the unique_ptr is moved into the note below, since
        // moving changes the owner and not the query's address.
        Consulta& tmp = *copia;
        if (!AbreSql(tmp, FormProceda->Tmp, QStringLiteral("select * from vendadet order by lote,recno"), false) || !tmp.ativo()) {
            // The open below reports a table still missing.
            static_cast<void>(ExecutaDaLista(DeclaracoesTemporarias(), "tmp\\vendadet"));
            AbreSql(tmp, FormProceda->Tmp, QStringLiteral("select * from vendadet order by lote,recno"));
        }
        double soma = 0, ipi = 0, quantidade = 0;
        int copiadas = 0;
        Consulta& q = *Dados->DetalheAtivo;
        // The first row is requested explicitly, because freezing the list does not move it.
        for (q.primeiro(); q.ativo() && !q.eof() && !q.vazio(); q.proximo()) {
            if (Txt(q, u"tipo") == u"R") continue;
            // A line whose product is gone is printed without its picture and
            // still counts in the quantities and totals.
            quantidade += Real(q, u"Qtde");
            tmp.anexa();
            // Pairs of scratch column and source column. A pair is passed over when either side
            // lacks the column, so a detail table without a detailed text still gives a usable
            // row.
            const std::pair<const char16_t*, const char16_t*> campos[] = {
                {u"empresa", u"empresa"},   {u"numero", u"Numero"},       {u"codigo", u"Codigo"},
                {u"qtde", u"qtde"},         {u"descricao", u"Descricao"}, {u"precovenda", u"PrecoVenda"},
                {u"codigofornecedor", u"CodigoFornecedor"}, {u"detalhada", u"Detalhada"}, {u"unidade", u"Unidade"},
                {u"total", u"Total"}};
            for (const auto& [destino, origem] : campos) {
                const Campo f = q.campoSeExiste(QString::fromUtf16(origem));
                if (f.valido() && tmp.temCampo(QString::fromUtf16(destino)))
                    tmp.campo(QString::fromUtf16(destino)).define(f.comoTextoSql());
            }
            if (!tmp.grava()) {
                // A note without one of its lines is no note.
                Mensagem(UsuarioLogado + QStringLiteral(", a nota não pôde ser montada: ") + tmp.erro().mensagem +
                             QStringLiteral(" !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
                // The runner has not received the note yet, so it is freed here; the scratch query
                // goes with its local unique_ptr.
                delete nota;
                return false;
            }
            // The sum and the IPI are added up from the copied lines, while the amount to pay and
            // the discount come from the movement's header.
            soma += Real(q, u"Total");
            ipi += Real(q, u"vlipi");
            ++copiadas;
        }
        tmp.primeiro();
        // With no line copied the component keeps the text of the layout instead of showing a
        // zero.
        if (copiadas > 0) n.c(QStringLiteral("QtdeItens")).texto = QuantidadeCurta(quantidade);
        n.c(QStringLiteral("Soma")).texto = Dinheiro2(soma);
        n.c(QStringLiteral("Ipi")).texto = LinhaRecibo::Numero(ipi, EmpresaAtual().decimais);
        // The query is moved first and the pointer is then taken from its new owner, since the
        // local `copia` is empty after the move.
        n.copia = std::move(copia);
        n.setLinhas(n.copia.get());
    }
    // This call takes over the note, so neither `nota` nor `n` may be used after it. It stands
    // outside the block above, so the lists are already thawed when the viewer opens.
    VisualizarRelatorioFortes(nota, n.relatorio, QStringLiteral("N"), true, ModoImpressao, 1, QStringLiteral("N"), QString());
    Dados->Venda.localiza(QStringLiteral("recno"), recno);
    if (ModoImpressao != u"V") FechaFormsMovimento();
    DbgVenda->setFocus();
    return true;
}

// Prints the quotation straight from the screen's own line list, without a copy. The note is a
// local object, so the printing has to finish before the inner block ends, and the list stays
// frozen until then.
void TEstoqueSaida::GerarOrcamentoModeloNovo() {
    Consulta& v = Dados->Venda;
    const CabecalhoImpressao h = LeCabecalho(v);
    const QString recno = Txt(v, u"recno");
    {
        Espera espera;
        Congela congela{Dados->DetalheAtivo, &Dados->RecPag};
        TOrcamentoA4 n;
        n.c(QStringLiteral("QrAtt")).texto = Att ? Att->text() : QString();
        BlocoEmpresa(n);
        double soma = 0;
        Consulta& q = *Dados->DetalheAtivo;
        // Lines of tipo "R" do not enter the sum, which is computed here because the quotation
        // shows the total of its lines and not one derived from the header.
        for (q.primeiro(); q.ativo() && !q.eof() && !q.vazio(); q.proximo())
            if (Txt(q, u"tipo") != u"R") soma += Real(q, u"Total");
        q.primeiro();
        const QString c = Aspas(h.cliente);
        // The prospect table is asked first whatever the kind of movement, and a name found there
        // is not searched in the customers.
        if (!BuscaValor(QStringLiteral("clipot"), &Rede(), QStringLiteral("fantasia"), h.cliente, QStringLiteral("recno")).isEmpty()) {
            AbreSql(n.CliPot, Rede(), QStringLiteral("select * from clipot where fantasia=") + c);
        } else {
            // Several columns are requested, but only whether the answer is empty matters. An
            // unregistered customer is reported and the quotation is still printed.
            const QString achado = BuscaValor(QStringLiteral("cliente"), &Rede(), QStringLiteral("fantasia"), h.cliente,
                                              QStringLiteral("recno,cpf,cgc,endereco,numero,bairro,referencia"));
            if (!achado.isEmpty()) {
                AbreSql(n.Cliente, Rede(), QStringLiteral("select * from cliente where fantasia=") + c);
            } else {
                Mensagem(UsuarioLogado + QStringLiteral(", cliente não cadastrado !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0,
                         CorVermelha);
                n.c(QStringLiteral("Endereco")).texto = QStringLiteral(",,");
            }
        }
        n.c(QStringLiteral("Soma")).texto = Dinheiro2(soma);
        n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = h.desconto > 0;
        n.c(QStringLiteral("Desconto")).texto = Dinheiro2(h.desconto);
        n.c(QStringLiteral("Liquido")).texto = Dinheiro2(h.total);
        n.c(QStringLiteral("QrTipoNota")).texto = FormProceda->TituloNotaA4;
        n.c(QStringLiteral("QrObservacao")).texto = h.observacao;
        n.c(QStringLiteral("QrVendedor")).texto = h.vendedor;
        n.c(QStringLiteral("QrNumero")).texto = h.numero;
        n.c(QStringLiteral("DataVenda")).texto = h.data;
        // In the version without prices the headings and rules are hidden, while the two value
        // columns are reduced to width 0.
        if (ConfigAtiva(QStringLiteral("movimentoimprimaorcamentosempreco"))) {
            Esconde(n, {"LbPrecoVenda", "LbPagar", "RegraPreco", "RegraTotal"});
            for (const char* nome : {"QrPrecoVenda", "QrTotal"}) n.c(QLatin1String(nome)).area.setWidth(0);
        }
        n.setLinhas(&q);
        ImprimirQuickReport(this, n.relatorio, ModoImpressao);
    }
    // Done after the block, so the sales list is repositioned when the note and the freeze are
    // already gone.
    Dados->Venda.localiza(QStringLiteral("recno"), recno);
    DbgVendaEnter();
}

// ---- the rental note ----------------------------------------------------------------------------

void TEstoqueSaida::NotaA4Locacao() {
    Consulta& v = Dados->Venda;
    const CabecalhoImpressao h = LeCabecalho(v);
    auto* nota = new FormNota<TNotaLocacao>;
    TNotaLocacao& n = nota->nota;
    // The rental note reads the fixed tables venda and vendadet rather than those of the selected
    // kind, though the lines still follow that kind's order.
    AbreSql(n.VendaX, Rede(),
            QStringLiteral("select * from venda where Empresa=") + Aspas(h.empresa) + QStringLiteral(" and Numero=") + Aspas(h.numero) +
                QStringLiteral(" limit 0,1"));
    AbreSql(n.VendaDetX, Rede(),
            QStringLiteral("select * from vendadet where Empresa=") + Aspas(h.empresa) + QStringLiteral(" and Numero=") + Aspas(h.numero) +
                QStringLiteral(" order by ") + tipo().OrdemDetalhe);
    AbreSql(n.Cliente, Rede(), QStringLiteral("select * from cliente where fantasia=") + Aspas(h.cliente));
    double quantidade = 0;
    // Adds up the quantity of each line fetched, with no exception by tipo, and the same figure
    // later fills both the item count and the QrPEso component.
    for (n.VendaDetX.primeiro(); n.VendaDetX.ativo() && !n.VendaDetX.eof(); n.VendaDetX.proximo())
        quantidade += TextoParaFloat(Txt(n.VendaDetX, u"QTDE"));
    n.VendaDetX.primeiro();
    n.c(QStringLiteral("QrNumero")).texto = h.numero;
    BlocoEmpresa(n);
    n.c(QStringLiteral("QrTipoNota")).texto = QStringLiteral("Locação");
    n.c(QStringLiteral("DataVenda")).texto = h.data;
    // Refreshed first, so the payments in the memo are those on the server now and not those
    // loaded when the screen was opened.
    Dados->RecPag.atualiza();
    QStringList memo;
    for (const ParcelaImpressao& p : LeParcelas(Dados->RecPag)) memo << LinhaPagamentoA4(p, FormProceda->Moeda);
    if (!h.observacao.isEmpty()) memo << h.observacao;
    n.c(QStringLiteral("QrMemo1")).texto = memo.join(QStringLiteral("\r\n"));
    // Takes the rental amount back out of the net total: 130 with a discount of 10, freight of 20
    // and a surcharge of 5 gives 115. Freight is removed because it is printed in a place of its
    // own.
    n.c(QStringLiteral("Soma")).texto = Dinheiro2(h.total + h.desconto - h.frete - h.acrescimo);
    n.c(QStringLiteral("Desconto")).texto = Dinheiro2(h.desconto);
    n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = h.desconto > 0;
    // Read from the row just fetched, whereas the sum above uses the snapshot of the screen's
    // header.
    n.c(QStringLiteral("Liquido")).texto = Dinheiro2(Real(n.VendaX, u"TOTAL"));
    n.c(QStringLiteral("QtdeItens")).texto = QuantidadeCurta(quantidade);
    n.c(QStringLiteral("QrPEso")).texto = QuantidadeCurta(quantidade);
    const QString moeda = FormProceda->Moeda;
    n.c(QStringLiteral("LbTotal")).texto = QStringLiteral("Valor Total");
    n.c(QStringLiteral("LbPreco")).texto = QStringLiteral("R$ unitário");
    // The layout's spare headings become the rental columns, and their widths are set along with
    // the texts so that the longer "Data Devolução" fits beside the short "Dias".
    n.c(QStringLiteral("Lb07")).area.setWidth(80);
    n.c(QStringLiteral("Lb07")).texto = QStringLiteral("Data Devolução");
    n.c(QStringLiteral("Lb08")).area.setWidth(30);
    n.c(QStringLiteral("Lb08")).texto = QStringLiteral("Dias");
    n.c(QStringLiteral("LbTotalNota")).texto = QStringLiteral("Total Locação ") + moeda;
    // The pair named for the dollar carries the freight on this note. It is switched on explicitly
    // and appears even when the freight is zero.
    n.c(QStringLiteral("LbDolar")).texto = QStringLiteral("Frete:");
    n.c(QStringLiteral("QrDolar")).texto = Dinheiro2(h.frete);
    n.c(QStringLiteral("LbDolar")).visivel = n.c(QStringLiteral("QrDolar")).visivel = true;
    VisualizarRelatorioFortes(nota, n.relatorio, QStringLiteral("S"), true, QStringLiteral("V"), 1, QString(), QString());
}

// ---- invoice duplicate and labels -------------------------------------------------------------

namespace {

// The duplicate rows of the movement's finance rows, one each, in the
// report's table (the workstation's `impdup<n>`).
// The invoice's rows into its scratch table; false (told) when one could not
// be written: an invoice missing a duplicate is not printed.
bool MontaDuplicataDe(Consulta& recpag, Consulta& impDup) {
    Espera espera;
    // A table that keeps earlier rows has been told, with the warning that the
    // duplicate may show them.
    static_cast<void>(LimpaTabelaTmp(TabelaImpDup, QStringLiteral("ZelvarLocal")));
    // Opened again with the statement the layout already carries, after the table has been
    // cleared, so that the new rows are added through it.
    AbreSql(impDup, FormProceda->ZelvarLocal, impDup.sql());
    // Kept because the fee calculation below receives the receivables' statement together with the
    // row's recno.
    const QString sql = recpag.sql();
    for (recpag.primeiro(); recpag.ativo() && !recpag.eof() && !recpag.vazio(); recpag.proximo()) {
        impDup.anexa();
        // Columns the workstation's table does not have are ignored, so an older table still
        // receives the rest of the row.
        const auto poe = [&impDup](const char16_t* campo, const QString& valor) {
            if (impDup.temCampo(QString::fromUtf16(campo))) impDup.campo(QString::fromUtf16(campo)).define(valor);
        };
        const QString clienteTexto = Txt(recpag, u"Cliente");
        Consulta cli(&Rede());
        AbreSql(cli, Rede(), QStringLiteral("select * from cliente where fantasia=") + Aspas(clienteTexto));
        // An unregistered customer still gets a duplicate, with the name as typed on the
        // receivable and the address and document columns left unfilled.
        if (!cli.ativo() || cli.vazio()) {
            poe(u"cliente", clienteTexto);
        } else {
            poe(u"cliente", Txt(cli, u"nome"));
            poe(u"inscricaoestadual", Txt(cli, u"InscricaoEstadual"));
            const QString cgc = Txt(cli, u"cgc");
            // The company number comes first and the personal one fills in when it is blank.
            poe(u"cpfcgc", cgc.trimmed().isEmpty() ? Txt(cli, u"cpf") : cgc);
            // The billing address is used as a block as soon as its street is filled. Its other
            // parts are then taken even when blank, so two different addresses are not mixed on
            // one duplicate.
            if (!Txt(cli, u"EnderecoCob").trimmed().isEmpty()) {
                poe(u"endereco", Txt(cli, u"EnderecoCob"));
                poe(u"bairro", Txt(cli, u"BairroCob"));
                poe(u"cep", Txt(cli, u"CepCob"));
                poe(u"municipio", Txt(cli, u"CidadeCob"));
                poe(u"uf", Txt(cli, u"UfCob"));
            } else {
                // The parts are joined with spaces and the ends trimmed, so "Rua", "das Flores"
                // and "10" print as "Rua das Flores 10", and a missing street type leaves no
                // leading space.
                poe(u"endereco", (Txt(cli, u"Logradouro") + u' ' + Txt(cli, u"Endereco") + u' ' + Txt(cli, u"Numero")).trimmed());
                poe(u"bairro", Txt(cli, u"Bairro"));
                poe(u"cep", Txt(cli, u"CEP"));
                poe(u"municipio", Txt(cli, u"Cidade"));
                poe(u"uf", Txt(cli, u"UF"));
            }
            const QString comercial = Txt(cli, u"FoneComercial");
            poe(u"fonefax", comercial.trimmed().isEmpty() ? Txt(cli, u"FoneResidencial") : comercial);
        }
        const Campo emissao = recpag.campoSeExiste(u"DATADOCUMENTO");
        if (emissao.valido()) poe(u"EMISSAO", emissao.comoTextoSql());
        // The amount billed is the expected value after the administration fee of the payment
        // method. It fills both the invoice and the duplicate value, as there is one row per
        // receivable.
        const double valor = ValorComTaxaAdministracao(Txt(recpag, u"formapagamento"), QStringLiteral("rede"), Txt(recpag, u"RECNO"), sql,
                                                       Real(recpag, u"VALORPREVISTO"));
        poe(u"VALORFATURA", FloatSql(valor));
        poe(u"VALORDUPLICATA", FloatSql(valor));
        const QString documento = Txt(recpag, u"Documento");
        poe(u"duplicata", documento);
        const Campo vencimento = recpag.campoSeExiste(u"DATAVENCIMENTO");
        if (vencimento.valido()) poe(u"VENCIMENTOFATURA", vencimento.comoTextoSql());
        poe(u"extenso", ValorPorExtenso(Real(recpag, u"VALORPREVISTO")).toUpper());
        // The invoice number is the part of the document before "-F": "1234-F2" gives position 4
        // and so "1234", while a document without that mark is used whole.
        const int f = documento.indexOf(QStringLiteral("-F"));
        poe(u"fatura", f >= 0 ? documento.left(f) : documento);
        if (!impDup.grava()) {
            Mensagem(UsuarioLogado + QStringLiteral(", a fatura não pôde ser montada: ") + impDup.erro().mensagem +
                         QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
            // The unsaved row is discarded before the table is closed, and the receivables return
            // to their first row on this way out as on the normal one.
            impDup.cancela();
            recpag.primeiro();
            impDup.fecha();
            return false;
        }
    }
    recpag.primeiro();
    impDup.fecha();
    return true;
}

}  // namespace

// Builds the duplicates in the workstation's table and prints the invoice only if they were all
// written. The panel is hidden at the end in either case, but stays open when there are no
// receivables to bill.
void TEstoqueSaida::BtFaturaClick() {
    Consulta& recpag = Dados->RecPag;
    if (!recpag.ativo() || recpag.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Não existe Pagamentos Associados Impossível Imprimir Fatura."), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha);
        return;
    }
    {
        Congela congela{&recpag};
        TQrNotaFatura fatura;
        // The mode passed here is fixed and does not follow ModoImpressao, so the button the user
        // pressed makes no difference to this invoice.
        if (MontaDuplicataDe(recpag, fatura.ImpDup)) ImprimirQuickReport(this, fatura.relatorio, QStringLiteral("VNF"));
    }
    PnImprimir->hide();
}

// The arguments go by position: company, number, receivables SQL, the three rates as typed in
// their fields, and the print mode.
void TEstoqueSaida::FaturaCompleta() {
    // The complete invoice is the sales screen's own layout of services
    // (withheld taxes by the panel's rates); it is reached by its name.
    AbreEntrada(QStringLiteral("TFaturaEspecial"), QStringLiteral("FaturaCompleta"),
                {Txt(Dados->Venda, u"Empresa"), Txt(Dados->Venda, u"Numero"), Dados->RecPag.sql(), EdCsll->text(),
                 EdPis->text(), EdCofins->text(), ModoImpressao},
                false);
}

// Fills the scratch table detalhe and then opens the label module over it. A line with grid
// movements gives one row per combination, another line gives a single row. The first insert that
// fails ends the routine, so the module is not opened over a partial list.
void TEstoqueSaida::BtEtiquetaClick() {
    Espera espera;
    // Fails only when the scratch table is missing: then every insert below fails
    // and is shown.
    (void)ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"), false);
    // The labels come from the VendaDet set in particular, not from whichever detail list is
    // active as in the notes above.
    Consulta& linhas = Dados->VendaDet;
    {
        Congela congela{&linhas};
        for (linhas.primeiro(); linhas.ativo() && !linhas.eof() && !linhas.vazio(); linhas.proximo()) {
            if (Txt(linhas, u"tipo") == u"R") continue;
            const QString recno = Txt(linhas, u"recno"), codigo = Txt(linhas, u"codigo"), empresa = Txt(linhas, u"empresa");
            Consulta grade(&Rede());
            // One row is enough to know whether the line has a grid, hence the limit; the full
            // query below runs only for those that do.
            AbreSql(grade, Rede(), QStringLiteral("select recno from grademovimento where id_vendadet=") + Aspas(recno) + QStringLiteral(" limit 0,1"));
            if (grade.ativo() && !grade.vazio()) {
                Consulta g(&Rede());
                // Quantities are added per pair of descriptions, so two entries of 2 and 3 for the
                // same pair become one label row of 5. The left joins keep combinations that have
                // just one description, or none.
                AbreSql(g, Rede(),
                        QStringLiteral("select grade.codigofornecedor as codfornecgrade, estoque.DescricaoEtiqueta, estoque.Localizacao,"
                                       " estoque.EstoqueExtra1, estoque.EstoqueExtra2, estoque.EstoqueExtra3, estoque.GRUPO,"
                                       " estoque.PrecoVenda, sum(grademovimento.qtde) as saldo, gradedesc1.gradedesc1 as DescGrade1,"
                                       " gradedesc2.gradedesc2 as DescGrade2 from grademovimento"
                                       " inner join vendadet on vendadet.recno=grademovimento.id_vendadet"
                                       " inner join grade on grade.recno=grademovimento.id_grade"
                                       " inner join estoque on estoque.recno=grade.id_estoque"
                                       " left join gradedesc1 on gradedesc1.recno=grade.id_gradedesc1"
                                       " left join gradedesc2 on gradedesc2.recno=grade.id_gradedesc2"
                                       " where grademovimento.id_vendadet=") +
                            Aspas(recno) + QStringLiteral(" group by DescGrade1, DescGrade2 order by DescGrade1"));
                for (g.primeiro(); g.ativo() && !g.eof() && !g.vazio(); g.proximo()) {
                    // A combination that sums to nothing has no label.
                    if (Real(g, u"saldo") <= 0) continue;
                    // The supplier code of the combination is preferred and the line's own code
                    // fills in when it is blank; the label description below follows the same
                    // rule.
                    const QString fornec = Txt(g, u"codfornecgrade").trimmed().isEmpty() ? Txt(linhas, u"codigofornecedor")
                                                                                         : Txt(g, u"codfornecgrade");
                    const QString descricao = Txt(g, u"DescricaoEtiqueta").trimmed().isEmpty() ? Txt(linhas, u"descricao")
                                                                                              : Txt(g, u"DescricaoEtiqueta");
                    // The price is the product's current one from estoque, not the one charged on
                    // the line, and the quantity is the combination's sum, which tells how many
                    // pieces the row stands for.
                    if (!ExecutaSqlTmpLocal(
                             QStringLiteral("insert into detalhe (codigo,codigofornecedor,descricao,local,fantasia,extra1,extra2,extra3,grupo,"
                                            "gradedesc1,gradedesc2,precovenda,qtde) values (") +
                             QStringList{Aspas(codigo), Aspas(fornec), Aspas(descricao), Aspas(Txt(g, u"Localizacao")),
                                         Aspas(FormProceda->NomeEmpresa), Aspas(Txt(g, u"EstoqueExtra1")), Aspas(Txt(g, u"EstoqueExtra2")),
                                         Aspas(Txt(g, u"EstoqueExtra3")), Aspas(Txt(g, u"GRUPO")), Aspas(Txt(g, u"DescGrade1")),
                                         Aspas(Txt(g, u"DescGrade2")), Aspas(FloatSql(Real(g, u"PrecoVenda"))),
                                         Aspas(FloatSql(Real(g, u"saldo")))}
                                 .join(u',') +
                             u')')) return;
                }
                // Reached even when no combination had a positive sum, so a line with a grid does
                // not fall through to the single row below and get labels for its whole quantity.
                continue;
            }
            Consulta p(&Rede());
            AbreSql(p, Rede(),
                    QStringLiteral("select recno,estoqueextra1,estoqueextra2,estoqueextra3,precovenda from estoque where codigo=") +
                        Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa));
            // A line whose product is gone makes no label.
            if (!p.ativo() || p.vazio()) continue;
            // Price and extras are taken from the product's registration, while the description,
            // supplier code and quantity are those of the movement's line.
            if (!ExecutaSqlTmpLocal(QStringLiteral("insert into detalhe (numero,codigo,empresa,codigofornecedor,descricao,precovenda,extra1,"
                                                   "extra2,extra3,qtde) values (") +
                                    QStringList{Aspas(Txt(linhas, u"numero")), Aspas(codigo), Aspas(empresa),
                                                Aspas(Txt(linhas, u"codigofornecedor")), Aspas(Txt(linhas, u"descricao")),
                                                Aspas(FloatSql(Real(p, u"precovenda"))), Aspas(Txt(p, u"estoqueextra1")),
                                                Aspas(Txt(p, u"estoqueextra2")), Aspas(Txt(p, u"estoqueextra3")),
                                                Aspas(FloatSql(Real(linhas, u"QTDE")))}
                                        .join(u',') +
                                    u')')) return;
        }
    }
    // The label job list is the label module's.
    AbreEntrada(QStringLiteral("TCodigoBarra"), QStringLiteral("MostraCpEtiqueta"), {}, false);
}

// Lays the customers of the whole sales list out in rows of labels and sends the sheet to the
// mailing module. False means the scratch table could not be cleared or a row could not be saved;
// a missing column setting is reported and returns true.
bool TEstoqueSaida::MontaEtiqueta() {
    Consulta& v = Dados->Venda;
    const QString recno = Txt(v, u"recno");
    Consulta config(&FormProceda->ZelvarLocal);
    AbreSql(config, FormProceda->ZelvarLocal, QStringLiteral("select * from ") + TabelaConfigGrl + QStringLiteral(" limit 0,1"));
    // Checked before the scratch table is cleared, because the number of columns decides how many
    // ETIQUETA fields of a row are filled.
    const int colunas = int(TextoParaInteiro(Txt(config, u"EtqColuna")));
    if (colunas < 1 || colunas > 6) {
        // The sheet has at most six labels a row; without settings there is no sheet.
        Mensagem(UsuarioLogado + QStringLiteral(", configure a quantidade de colunas da etiqueta (de 1 a 6) nesta estação !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return true;
    }
    if (!LimpaTabelaTmp(QStringLiteral("Etiqueta"), QStringLiteral("Tmp"))) return false;  // told
    Consulta etiqueta(&FormProceda->Tmp);
    AbreSql(etiqueta, FormProceda->Tmp, QStringLiteral("select * from Etiqueta"));
    {
        Congela congela{&v};
        // Gives the label text with its lines separated by carriage returns, or nullopt for an
        // unregistered customer, so that "no customer" cannot be confused with an empty label. The
        // billing address is used as a block when its street is filled.
        const auto rotulo = [](Consulta& c) -> std::optional<QString> {
            if (!c.ativo() || c.vazio()) return std::nullopt;
            QStringList l{Txt(c, u"Nome") + u' ', QStringLiteral("Atenção de:") + Txt(c, u"apelido")};
            if (!Txt(c, u"EnderecoCob").trimmed().isEmpty())
                l << Txt(c, u"EnderecoCob") << Txt(c, u"BairroCob")
                  << Txt(c, u"CidadeCob") + QStringLiteral(" - ") + Txt(c, u"UFCob") + QStringLiteral(" - Cep:") + Txt(c, u"CepCob");
            else
                l << (Txt(c, u"logradouro") + u' ' + Txt(c, u"Endereco") + u' ' + Txt(c, u"Numero")).trimmed() << Txt(c, u"Bairro")
                  << Txt(c, u"Cidade") + QStringLiteral(" - ") + Txt(c, u"Uf") + QStringLiteral(" - Cep:") + Txt(c, u"cep");
            return l.join(u'\r');
        };
        // Looks up the customer of the row the sales list is on at that moment, so it has to be
        // called before the list is advanced.
        const auto cliente = [&](Consulta& c) {
            AbreTabela(c, Rede(), QStringLiteral("Cliente"),
                       QStringLiteral("apelido,Bairro,Nome,Cidade,Uf,cep,logradouro,CidadeCob,Endereco,Numero,BairroCob,EnderecoCob,UFCob,CepCob"),
                       QStringLiteral("Fantasia"), Txt(v, u"cliente"));
        };
        v.primeiro();
        while (!v.eof() && !v.vazio()) {
            Consulta c(&Rede());
            cliente(c);
            const auto primeiro = rotulo(c);
            // A movement whose customer is not registered starts no row.
            if (!primeiro) {
                v.proximo();
                continue;
            }
            // The row is added only after its first label is known, so a run of unregistered
            // customers does not leave blank rows on the sheet.
            etiqueta.anexa();
            etiqueta.campo(u"ETIQUETA1").define(*primeiro);
            v.proximo();
            // The position k moves on only when a label was placed, while the list moves on at
            // each pass. With three columns, customers A, an unregistered one, B and C fill one
            // row with A, B and C. A list that ends early leaves the remaining columns unfilled.
            for (int k = 2; k <= colunas && !v.eof(); ) {
                Consulta d(&Rede());
                cliente(d);
                const auto texto = rotulo(d);
                // Advancing before the test is what keeps an unregistered customer from being read
                // again endlessly by the `continue` below.
                v.proximo();
                // Inside a row an unregistered customer leaves no gap.
                if (!texto) continue;
                etiqueta.campo(QStringLiteral("ETIQUETA%1").arg(k)).define(*texto);
                ++k;
            }
            if (!etiqueta.grava()) {
                // A sheet missing a row is not printed.
                Mensagem(UsuarioLogado + QStringLiteral(", as etiquetas não puderam ser montadas: ") +
                             etiqueta.erro().mensagem + QStringLiteral(" !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
                etiqueta.cancela();
                etiqueta.fecha();
                v.localiza(QStringLiteral("recno"), recno);
                return false;
            }
        }
    }
    // Closed before the mailing module is called, which prints from the saved rows of this table.
    etiqueta.fecha();
    QStringList argumentos;
    // The measures travel as name=value texts, for example "EtqColuna=3", so the receiver can find
    // them by name. They come from the settings query opened at the start, which must stay open
    // until here.
    for (const char16_t* c : {u"EtqColuna", u"EtqAlturaPapel", u"EtqLarguraPapel", u"EtqTopo", u"EtqMargem", u"EtqComprimento",
                              u"EtqDistLat", u"EtqAltura", u"EtqDistAlt"})
        argumentos << QString::fromUtf16(c) + u'=' + Txt(config, c);
    // The address-label sheet is the relationship module's.
    AbreEntrada(QStringLiteral("TMalaDireta"), QStringLiteral("ImprimeEtiquetaMovimento"), argumentos, false);
    // Has to come after the block above, whose guard leaves the sales list on its first row; this
    // puts it back on the movement the user had selected.
    v.localiza(QStringLiteral("recno"), recno);
    return true;
}
