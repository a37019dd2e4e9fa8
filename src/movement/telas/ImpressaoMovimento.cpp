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
#include "platform/ui/GradeDados.h"
#include "printing/DadosRelatorio.h"
#include "printing/ImpressaoMovimento.h"
#include "printing/LinhasRecibo.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotasVenda.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaTemporarias.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QTime>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Txt(const Consulta& c, QStringView campo) {
    if (!c.ativo() || c.vazio() || c.eof()) return QString();
    const Campo f = c.campoSeExiste(campo);
    return f.valido() ? f.comoTexto() : QString();
}
double Real(const Consulta& c, QStringView campo) {
    if (!c.ativo() || c.vazio() || c.eof()) return 0;
    const Campo f = c.campoSeExiste(campo);
    return f.valido() ? f.comoReal() : 0;
}

// A print freezes the display of the data sets it walks and puts them back
// on their first rows, whichever way it ends (a refusal throws through here).
class Congela {
public:
    Congela(std::initializer_list<Consulta*> consultas) : consultas_(consultas) {
        for (Consulta* q : consultas_)
            if (q) q->desabilitaControles();
    }
    ~Congela() {
        for (Consulta* q : consultas_) {
            if (!q) continue;
            if (q->ativo()) q->primeiro();
            q->habilitaControles();
        }
    }
    Congela(const Congela&) = delete;
    Congela& operator=(const Congela&) = delete;

private:
    std::vector<Consulta*> consultas_;
};

struct Espera {
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { QApplication::restoreOverrideCursor(); }
};

QString Dinheiro2(double v) { return LinhaRecibo::Numero(v, 2); }

// The kinds whose note shows a customer (a prospect for quotations).
bool TipoCliente(const QString& tipo) {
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
    for (const auto& [nome, titulo] : titulos)
        if (tipo == QString::fromUtf16(nome)) return titulo;
    return QString();
}

// The title of the 80-column letter: the configured title of the kind's group.
QString TituloCarta(const QString& tipo) {
    if (tipo == u"Ordem de Serviço" || tipo == u"Adesão") return ConfigGlobal.TituloOrdemServico;
    if (tipo == u"Orçamento") return ConfigGlobal.TituloOrcamento;
    if (tipo == u"Pedido Cliente" || tipo == u"Desenvolvimento") return ConfigGlobal.TituloPedido;
    return QString();
}

// Reaches a routine that another module owns through the form registry; its
// stand-in answers until that module registers it.
void ChamaRegistro(const QString& classe, const QString& entrada, const QStringList& argumentos, bool modal = true) {
    PedidoEntrada pedido;
    pedido.entrada = entrada;
    pedido.argumentos = argumentos;
    pedido.modal = modal;
    ChamaEntrada(CriaFormulario(classe), classe, pedido);
}

bool PerguntaImpressao(const QString& texto) {
    return Mensagem(UsuarioLogado + texto, QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM";
}

}  // namespace

// ---- the dispatcher ------------------------------------------------------------------------

void TEstoqueSaida::CbTipoListagemDblClick() {
    ModoImpressao = QStringLiteral("V");
    SigaImprimirClick();
}

void TEstoqueSaida::SigaImprimirClick() {
    const QListWidgetItem* item = CbTipoListagem ? CbTipoListagem->currentItem() : nullptr;
    if (!item) {
        // A kind that offers no model at all: nothing to run.
        Mensagem(UsuarioLogado + QStringLiteral(", escolha o tipo de impressão !!!"), QStringLiteral("Atenção"));
        return;
    }
    const QString nome = item->text();
    Consulta& v = Dados->Venda;
    if (FormProceda) {
        FormProceda->ClienteEmail = Txt(v, u"cliente");
        FormProceda->VendedorEmail = Txt(v, u"vendedor");
    }
    const ModeloDespacho d = DespachoDoModelo(nome);
    using A = AcaoImpressao;
    const QString tipoTexto = CbTipo->currentText();
    const QString H = tipo().TabelaMovimento, D = tipo().TabelaDetalhe;
    const QString e = Txt(v, u"Empresa"), n = Txt(v, u"Numero");
    switch (d.acao) {
        case A::ListagemProdutos: listagemProdutos(d.modelo); break;
        case A::CompromissoDeposito:
            ChamaRegistro(QStringLiteral("TCompromissoDeposito"), QStringLiteral("CompromissoDeposito"),
                          {Dados->RecPag.sql(), QStringLiteral("movimento")});
            break;
        case A::FastReport: imprimeModeloFast(d.modelo, d.conjunto); break;
        case A::Nenhuma: break;
        case A::ContratoInterno: contratoInterno(d.modelo); break;
        case A::NotaExpedicao: notaExpedicao(false); break;
        case A::NotaCustodia: notaExpedicao(true); break;
        case A::NotaLocacao: NotaA4Locacao(); break;
        case A::Contrato: ImprimirContrato3(); break;
        case A::NotaA4Foto: NotaA4Foto(); break;
        case A::NotaA4UnidadeRelacionada: NotaA4UnidadeRelacionada(); break;
        case A::NotaA5: NotaA5(); break;
        case A::NotaA5Letter: NotaA5Letter(); break;
        case A::ModeloNovo: GerarOrcamentoModeloNovo(); break;
        case A::NotaA4: NotaA4(); break;
        case A::CartaRapidaComprimida: CartaRapidaComprimida(); break;
        case A::FaturaPreImpressa: BtFaturaClick(); break;
        case A::FaturaCompleta: FaturaCompleta(); break;
        case A::Recibo: reciboMovimento(); break;
        case A::Etiqueta: MontaEtiqueta(); break;
        case A::Bobina12: Bobina12(); break;
        case A::Bobina10: Bobina10(); break;
        case A::CaixaNotaVenda:
            // The receipt-printer models print whatever the button pressed.
            if (NotaVendaGancho) {
                PedidoNotaVenda p{H, D, e, n, QStringLiteral("P"), this, 0, nome, QStringLiteral("recpag"), tipoTexto};
                NotaVendaGancho(p);
            }
            break;
        case A::CaixaTermica48:
        case A::CaixaTermica41:
        case A::CaixaComprovanteServico: {
            QString layout;
            QStringList argumentos;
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
            if (!LayoutCaixaGancho || !LayoutCaixaGancho(layout, argumentos))
                Mensagem(UsuarioLogado + QStringLiteral(", o modelo de impressão [") + nome +
                             QStringLiteral("] não está disponível nesta instalação !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
            break;
        }
        case A::CartaRapido: CartaRapido(); break;
        case A::Boleto: BtBoletoClick(); break;
        case A::FormularioInstalacao: formularioInstalacao(nome); break;
    }
}

// ---- template models -------------------------------------------------------------------------

namespace {

// Opens the queries of a template model in the report data module.
void AbreConsultasModelo(const std::vector<ConsultaModelo>& consultas) {
    TDbFrp* m = DbFrp();
    if (!m) return;
    for (const ConsultaModelo& c : consultas) {
        Consulta* q = m->Zq(c.slot);
        if (!q || c.sql.isEmpty()) continue;
        Conexao& con = c.local ? FormProceda->ZelvarLocal : Rede();
        q->setConexao(&con);
        AbreSql(*q, con, c.sql);
        const bool troca = c.alternativa.isEmpty() ? false
                           : c.colunaVazia.isEmpty() ? (!q->ativo() || q->vazio())
                                                     : (!q->ativo() || q->vazio() || Txt(*q, c.colunaVazia).isEmpty());
        if (troca) AbreSql(*q, con, c.alternativa);
    }
}

}  // namespace

void TEstoqueSaida::imprimeModeloFast(const QString& modelo, QChar conjunto) {
    Consulta& v = Dados->Venda;
    MovimentoModelo m;
    m.tabela = tipo().TabelaMovimento;
    m.tabelaDetalhe = tipo().TabelaDetalhe;
    m.empresa = Txt(v, u"Empresa");
    m.numero = Txt(v, u"Numero");
    m.cliente = Txt(v, u"cliente");
    m.vendedor = Txt(v, u"vendedor");
    m.sqlLinhas = Dados->DetalheAtivo->sql();
    m.ladoFornecedor = LadoFornecedorImpressao(CbTipo->currentText());
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    AbreConsultasModelo(ConsultasModelo(conjunto, m));
    // Template models always open in the preview, whichever button was pressed.
    ImprimeFastReport(modelo, FormProceda->NomeEmpresa, FormProceda->EnderecoEmpresa2, FormProceda->EnderecoEmpresa1,
                      CbTipoListagem, QString(), QString(), 0);
    AtivaDbFrp(QStringLiteral("0"));
    showMaximized();
}

void TEstoqueSaida::formularioInstalacao(const QString& nome) {
    const QString arquivo =
        BuscaValor(QStringLiteral("impressaotipo"), &Rede(), QStringLiteral("tituloformulario"), nome, QStringLiteral("nomeformulario"));
    if (arquivo.trimmed().isEmpty()) {
        // A name nothing serves would otherwise print nothing and say nothing.
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo de impressão [") + nome + QStringLiteral("] não foi encontrado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    imprimeModeloFast(arquivo, u'E');
}

void TEstoqueSaida::listagemProdutos(const QString& modelo) {
    const QString t = NomeTabelaTmp();
    ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE ") + t, false);
    if (!ExecutaSqlTmpLocal(QStringLiteral("CREATE TABLE ") + t +
                            QStringLiteral("(empresa varchar(15),numero varchar(20),data date,cliente varchar(60),codigo varchar(20),"
                                           "descricao varchar(80),observacao blob,qtde double (16,4),INDEX NewIndex (numero,empresa))")))
        return;
    Consulta movimentos(&Rede());
    AbreSql(movimentos, Rede(), Dados->Venda.sql());
    for (movimentos.primeiro(); movimentos.ativo() && !movimentos.eof(); movimentos.proximo()) {
        const QString e = Txt(movimentos, u"empresa"), n = Txt(movimentos, u"numero");
        Consulta linhas(&Rede());
        AbreSql(linhas, Rede(),
                QStringLiteral("select codigo,descricao,qtde from osdet where empresa=") + Aspas(e) + QStringLiteral(" and numero=") +
                    Aspas(n));
        const Campo data = movimentos.campoSeExiste(u"data");
        const QString dataSql = data.valido() ? DataHoraSql(data.comoTexto()) : QStringLiteral("''");
        for (linhas.primeiro(); linhas.ativo() && !linhas.eof(); linhas.proximo())
            ExecutaSqlTmpLocal(QStringLiteral("insert into ") + t +
                               QStringLiteral("(empresa,numero,cliente,data,codigo,descricao,observacao,qtde) VALUES (") + Aspas(e) +
                               u',' + Aspas(n) + u',' + Aspas(Txt(movimentos, u"cliente")) + u',' + dataSql + u',' +
                               Aspas(Txt(linhas, u"codigo")) + u',' + Aspas(Txt(linhas, u"descricao")) + u',' +
                               Aspas(Txt(movimentos, u"observacao")) + u',' + Aspas(FloatSql(Real(linhas, u"qtde"))) + u')');
    }
    AtivaDbFrp(QStringLiteral("1"));
    TDbFrp* m = DbFrp();
    Consulta* f1 = m->Zq(1);
    f1->setConexao(&FormProceda->Tmp);
    AbreSql(*f1, FormProceda->Tmp, QStringLiteral("select * from ") + t + QStringLiteral(" order by data"));
    Consulta* f2 = m->Zq(2);
    f2->setConexao(&Rede());
    AbreSql(*f2, Rede(),
            QStringLiteral("select empresanomecompleto,logomarca,vendadados,vendamensagem from empresa where descricao=") +
                Aspas(Txt(*f1, u"empresa")));
    if (!f2->ativo() || f2->vazio() || Txt(*f2, u"logomarca").isEmpty())
        AbreSql(*f2, Rede(),
                QStringLiteral("select logomarca,(empresa)empresanomecompleto,(enderecoempresa2)vendadados,(enderecoempresa1)vendamensagem,"
                               "empresa from configgeral"));
    const bool vazio = !f1->ativo() || f1->vazio();
    if (vazio)
        Mensagem(UsuarioLogado + QStringLiteral(" não existem dados para serem impressos !!!"), QStringLiteral("Atenção"));
    else
        ImprimeFastReport(modelo, FormProceda->NomeEmpresa, QStringLiteral("Listagem de Produtos por Data e Cliente"), QString(),
                          CbTipoListagem, QString(), QString(), 0);
    AtivaDbFrp(QStringLiteral("0"));
    // The scratch table is the workstation's; it does not outlive the listing.
    ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE ") + t, false);
}

void TEstoqueSaida::contratoInterno(const QString& modelo) {
    Consulta& v = Dados->Venda;
    const QString e = Txt(v, u"Empresa"), n = Txt(v, u"Numero"), c = Txt(v, u"cliente");
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra=") + Aspas(CbTipo->currentText()),
                    false);
    const QString valor = BuscaValor(QStringLiteral("clicont"), &Rede(), QStringLiteral("cliente"), c, QStringLiteral("VALOR"));
    const double mensal = std::round(TextoParaFloat(valor) * 10000.0) / 10000.0;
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

void TEstoqueSaida::notaExpedicao(bool custodia) {
    Consulta& v = Dados->Venda;
    const QString e = Txt(v, u"Empresa"), n = Txt(v, u"Numero");
    const QString D = tipo().TabelaDetalhe;
    double quantidade = 0;
    if (custodia) {
        double entregue = 0;
        {
            Congela congela{Dados->DetalheAtivo};
            Consulta& l = *Dados->DetalheAtivo;
            for (l.primeiro(); l.ativo() && !l.eof(); l.proximo()) {
                quantidade += Real(l, u"Qtde");
                entregue += Real(l, u"LucroPresumido");
            }
        }
        if (std::abs(entregue - quantidade) < 1e-9) {
            Mensagem(UsuarioLogado + QStringLiteral(", todos os itens já foram entregues não é possível imprimir nota de custódia !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
            return;
        }
        quantidade = entregue;
    } else {
        Consulta s(&Rede());
        AbreSql(s, Rede(),
                QStringLiteral("select sum(qtde) as soma from ") + D + QStringLiteral(" where Numero=") + Aspas(n) +
                    QStringLiteral(" and (empresa=") + Aspas(e) + QStringLiteral(" or empresa is null) and tipo<>'R'"));
        quantidade = Real(s, u"soma");
    }
    const QString referencia = BuscaValorAux(QStringLiteral("venda"), &Rede(), QStringLiteral("empresa;placa"),
                                             e + u';' + n, QStringLiteral("numero"));
    if (custodia && referencia.isEmpty()) return;
    const QStringList argumentos = {v.sql(), Dados->DetalheAtivo->sql(), QStringLiteral("V"), FloatSql(quantidade), QStringLiteral("1"),
                                    referencia, custodia ? QStringLiteral("Custódia") : QString()};
    if (!LayoutCaixaGancho || !LayoutCaixaGancho(QStringLiteral("ImpNotaExpedicao"), argumentos))
        Mensagem(UsuarioLogado + QStringLiteral(", a nota de expedição não está disponível nesta instalação !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
}

void TEstoqueSaida::reciboMovimento() {
    const QString c = Txt(Dados->Venda, u"cliente");
    const bool fornecedor = CbTipo->currentText() == u"Compra Consignada";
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

void TEstoqueSaida::Bobina10() {
    Congela congela{Dados->DetalheAtivo, &Dados->RecPag};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, true);
    m.parcelas = LeParcelas(Dados->RecPag);
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::Bobina10(m), m.cabecalho.numero);
}

void TEstoqueSaida::Bobina12() {
    Congela congela{Dados->DetalheAtivo, &Dados->RecPag};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, true);
    m.parcelas = LeParcelas(Dados->RecPag);
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::Bobina12(m), m.cabecalho.numero);
}

void TEstoqueSaida::CartaRapido() {
    Congela congela{Dados->DetalheAtivo};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, false);
    // The letter lists the payments by number prefix and customer; the
    // receivables list keeps that query afterwards.
    Consulta& r = Dados->RecPag;
    AbreSqlRepetindo(r, Rede(),
                     QStringLiteral("select * from recpag where documento like ") + Aspas(m.cabecalho.numero + u'%') +
                         QStringLiteral(" and cliente=") + Aspas(m.cabecalho.cliente));
    m.parcelas = LeParcelas(r);
    FormProceda->PrintDos.LerImpressoraPadrao();
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::CartaRapido(m, TituloCarta(CbTipo->currentText())), m.cabecalho.numero);
}

void TEstoqueSaida::CartaRapidaComprimida() {
    Congela congela{Dados->DetalheAtivo};
    MovimentoImpressao m = LeMovimento(*Dados, *Dados->DetalheAtivo, false);
    Consulta& r = Dados->RecPag;
    AbreSqlRepetindo(r, Rede(),
                     QStringLiteral("select * from recpag where Documento like ") + Aspas(m.cabecalho.numero + u'%') +
                         QStringLiteral(" order by Documento"));
    m.parcelas = LeParcelas(r);
    FormProceda->PrintDos.LerImpressoraPadrao();
    ImprimeLinhasBrutas(FormProceda->PrintDos, ::CartaRapidaComprimida(m), m.cabecalho.numero);
}

// ---- A5 notes -------------------------------------------------------------------------------

void TEstoqueSaida::NotaA5() { imprimeNotaA5(false); }
void TEstoqueSaida::NotaA5Letter() { imprimeNotaA5(true); }

bool TEstoqueSaida::imprimeNotaA5(bool letter) {
    Consulta& v = Dados->Venda;
    Consulta& recpag = Dados->RecPag;
    const QString tipoTexto = CbTipo->currentText();
    const QString modelo = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text() : QString();
    const bool semPreco = !letter && modelo == u"Nota Simples A5 sem Preço";
    if ((!recpag.ativo() || recpag.vazio()) &&
        (tipoTexto == u"Venda" || tipoTexto == u"Pedido Cliente" || tipoTexto == u"Desenvolvimento") &&
        !PerguntaImpressao(QStringLiteral(", Não existem pagamentos associados deseja imprimir mesmo assim ?")))
        return false;
    const CabecalhoImpressao h = LeCabecalho(v);
    Espera espera;
    showMinimized();
    DefineFormVendaPreview(this);
    {
        Congela congela{Dados->DetalheAtivo, &recpag};
        std::unique_ptr<TNotaSimplesA5> nota;
        Consulta linhas(&Rede());
        if (letter) {
            auto* l = new TNotaSimplesA5Letter;
            nota.reset(l);
            // The letter lists its lines from the workstation's scratch copy.
            ExecutaSqlTmpLocal(QStringLiteral("delete from vendadet"), false);
            l->ImpTmp.setConexao(&FormProceda->Tmp);
            if (!AbreSql(l->ImpTmp, FormProceda->Tmp, QStringLiteral("select * from vendadet order by recno"), false) ||
                !l->ImpTmp.ativo()) {
                ExecutaDaLista(DeclaracoesTemporarias(), "tmp\\vendadet");
                AbreSql(l->ImpTmp, FormProceda->Tmp, QStringLiteral("select * from vendadet order by recno"));
            }
            const bool localizacao = ConfigAtiva(QStringLiteral("notaa5letterlocalizacao"));
            Consulta& q = *Dados->DetalheAtivo;
            for (; q.ativo() && !q.eof() && !q.vazio(); q.proximo()) {
                if (Txt(q, u"tipo") == u"R") continue;
                QString detalhada = Txt(q, u"detalhada");
                if (localizacao) {
                    const QString local = BuscaValor(QStringLiteral("estoque"), &Rede(), QStringLiteral("codigo;empresa"),
                                                     Txt(q, u"codigo") + u';' + Txt(q, u"empresa"), QStringLiteral("localizacao"));
                    if (!local.trimmed().isEmpty()) detalhada = Txt(q, u"descricao") + QStringLiteral(" (") + local + u')';
                }
                l->ImpTmp.anexa();
                for (const char16_t* c : {u"numero", u"codigo", u"unidade", u"desconto", u"vldesconto", u"acrescimo", u"vlacrescimo",
                                          u"codigofornecedor", u"qtde", u"precovenda", u"total"}) {
                    const Campo f = q.campoSeExiste(QString::fromUtf16(c));
                    if (f.valido() && l->ImpTmp.temCampo(QString::fromUtf16(c)))
                        l->ImpTmp.campo(QString::fromUtf16(c)).define(f.comoTextoSql());
                }
                if (l->ImpTmp.temCampo(u"detalhada")) l->ImpTmp.campo(u"detalhada").define(detalhada);
                l->ImpTmp.grava();
            }
            l->ImpTmp.primeiro();
        } else {
            nota = std::make_unique<TNotaSimplesA5>();
            AbreSql(linhas, Rede(),
                    QStringLiteral("select * from ") + tipo().TabelaDetalhe + QStringLiteral(" where Numero=") + Aspas(h.numero) +
                        QStringLiteral(" and (maquina=") + Aspas(h.maquina) +
                        QStringLiteral(" or maquina='' or maquina is null) and tipo<>'R' and Empresa=") + Aspas(h.empresa) +
                        QStringLiteral(" order by ") + tipo().OrdemDetalhe);
            nota->setLinhas(&linhas);
        }
        TNotaSimplesA5& n = *nota;
        if (letter) {
            if (Variaveis) n.c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
            n.c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa1;
            n.c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa2;
            n.c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;
        }
        ControlesCabecalho cc;
        cc.qrNome = &n.c(QStringLiteral("EmpresaVenda")).texto;
        cc.qrDados = &n.c(QStringLiteral("QrDados")).texto;
        cc.qrMensagem = &n.c(QStringLiteral("QrMensagem")).texto;
        cc.qrImagem = &n.c(QStringLiteral("Imagem")).imagem;
        DadosEmpresaRelatorio(h.empresa, cc);
        // The party: a supplier, or a customer (a prospect for a quotation).
        const QString c = Aspas(h.cliente);
        if (!TipoCliente(tipoTexto)) {
            AbreSql(n.Fornec, Rede(), QStringLiteral("select * from fornec where fantasia=") + c);
        } else if (!letter && tipoTexto == u"Orçamento" &&
                   !BuscaValor(QStringLiteral("clipot"), &Rede(), QStringLiteral("fantasia"), h.cliente, QStringLiteral("recno")).isEmpty()) {
            AbreSql(n.CliPot, Rede(), QStringLiteral("select * from clipot where fantasia=") + c);
        } else {
            AbreSql(n.Cliente, Rede(), QStringLiteral("select * from cliente where fantasia=") + c);
        }
        if ((tipoTexto == u"Pedido Cliente" || tipoTexto == u"Desenvolvimento") && !ConfigGlobal.pedidoimprimeemissao) {
            n.c(QStringLiteral("Emissao")).visivel = false;
            n.c(QStringLiteral("LbEmissao")).visivel = false;
        }
        n.c(QStringLiteral("QrNumero")).texto = h.numero;
        n.c(QStringLiteral("QrNF")).texto = h.nf;
        n.c(QStringLiteral("DataVenda")).texto = h.data;
        n.c(QStringLiteral("Emissao")).texto = DataAtual + u' ' + HoraAtual;
        n.c(QStringLiteral("QrVendedor")).texto = h.vendedor;
        n.c(QStringLiteral("Soma")).texto = Dinheiro2(h.total + h.desconto - h.acrescimo);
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
            memo = LinhasPagamentoA5(h, LeParcelas(recpag, true), FormProceda->Moeda);
            LinhasPagamento = int(memo.size());
        }
        ++LinhasPagamento;
        const QString observacao = h.observacao;
        ComponenteRelatorio& qrMemo = n.c(QStringLiteral("QRMemo1"));
        if (!observacao.isEmpty() || !memo.isEmpty()) {
            const int m = observacao.isEmpty() ? 0 : int(observacao.split(u'\n').size());
            qrMemo.area.setHeight(AlturaMemoA5(LinhasPagamento, m));
            n.banda(QStringLiteral("Rodape")).altura = std::max(n.banda(QStringLiteral("Rodape")).altura, qrMemo.area.bottom() + 15);
            if (!observacao.isEmpty()) memo << observacao;
        }
        qrMemo.texto = memo.join(u'\n');
        if (semPreco) {
            for (const char* nome : {"QrPrecoVenda", "QrTotal", "Soma", "Desconto", "Liquido", "LbTotalNota", "LbOutrosDescontos",
                                     "LbTotalPagar", "LbPreco", "LbAcrescimo"})
                n.c(QLatin1String(nome)).visivel = false;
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
    MontaDetalhe(tipo().OrdemDetalhe);
    DbgVenda->setFocus();
    return true;
}

// ---- A4 notes ---------------------------------------------------------------------------------

void TEstoqueSaida::NotaA4() {
    Consulta& v = Dados->Venda;
    const QString modelo = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text() : QString();
    // The simple A4 note is the shared note printer's, reached through the
    // registry (its stand-in answers while it is not there).
    const bool registrado = EntradaRegistrada(QStringLiteral("TNotaSimplesA4"), QStringLiteral("ImprimeNotaSimplesA4"));
    if (registrado) {
        showMinimized();
        DefineFormVendaPreview(this);
    }
    ChamaRegistro(QStringLiteral("TNotaSimplesA4"), QStringLiteral("ImprimeNotaSimplesA4"),
                  {CbTipo->currentText(), modelo, Txt(v, u"Empresa"), Txt(v, u"Numero"), Variaveis ? Variaveis->SistemaAtivo : QString(),
                   Dados->DetalheAtivo->sql(), Dados->RecPag.sql(), QtConsignacaoDevolvida ? QtConsignacaoDevolvida->text() : QString(),
                   VlConsignacaoTotal ? VlConsignacaoTotal->text() : QString(), Att ? Att->text() : QString(), ModoImpressao, QString(),
                   QStringLiteral("#,##0.00")},
                  false);
    if (registrado && ModoImpressao != u"V") FechaFormsMovimento();
    DbgVenda->setFocus();
}

void TEstoqueSaida::BtBoletoClick() {
    ChamaRegistro(QStringLiteral("TBoletos"), QStringLiteral("GerarBoletos"), {Dados->RecPag.sql(), objectName()}, false);
    recarregaFinanceiro();
    if (DbgRecPag) DbgRecPag->setFocus();
}

namespace {
void AindaNao(const QString& o) {
    Mensagem(UsuarioLogado + QStringLiteral(", a impressão [") + o + QStringLiteral("] ainda não está disponível."),
             QStringLiteral("Atenção"));
}
}  // namespace

void TEstoqueSaida::NotaA4UnidadeRelacionada() { AindaNao(QStringLiteral("Nota Simples A4 com Unidade Relacionada")); }
void TEstoqueSaida::NotaA4Foto() { AindaNao(QStringLiteral("Nota Simples A4 com Foto")); }
void TEstoqueSaida::GerarOrcamentoModeloNovo() { AindaNao(QStringLiteral("Modelo Novo")); }
void TEstoqueSaida::NotaA4Locacao() { AindaNao(QStringLiteral("Nota de Locação")); }
void TEstoqueSaida::BtFaturaClick() { AindaNao(QStringLiteral("Fatura Pré Impressa")); }
void TEstoqueSaida::FaturaCompleta() { AindaNao(QStringLiteral("Fatura Completa")); }
void TEstoqueSaida::BtEtiquetaClick() { AindaNao(QStringLiteral("Etiqueta")); }
void TEstoqueSaida::MontaEtiqueta() { AindaNao(QStringLiteral("Etiqueta")); }
