#include "fiscal/telas/DanfeNfce.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "fiscal/telas/FormatosImpressao.h"
#include "core/Direitos.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/QrCodeNfce.h"
#include "platform/report/Relatorio.h"

namespace {

using A = Relatorio::Alinhamento;

QString Valor(Dinheiro v) { return NumeroBrasileiro(nfe::DecimalXml(v, 2)); }

QString FormaPagamento(const QString& tPag) {
    static const QHash<QString, QString> nomes{
        {QStringLiteral("01"), QStringLiteral("Dinheiro")},          {QStringLiteral("02"), QStringLiteral("Cheque")},
        {QStringLiteral("03"), QStringLiteral("Cartão de Crédito")}, {QStringLiteral("04"), QStringLiteral("Cartão de Débito")},
        {QStringLiteral("05"), QStringLiteral("Crédito Loja")},      {QStringLiteral("10"), QStringLiteral("Vale Alimentação")},
        {QStringLiteral("11"), QStringLiteral("Vale Refeição")},     {QStringLiteral("15"), QStringLiteral("Boleto Bancário")},
        {QStringLiteral("17"), QStringLiteral("PIX")},               {QStringLiteral("90"), QStringLiteral("Sem pagamento")},
    };
    return nomes.value(tPag, QStringLiteral("Outros"));
}


}  // namespace

bool ExibeItensNfce(bool contingencia) { return contingencia || ConfigAtiva(QStringLiteral("nfceexibiritens")); }

std::unique_ptr<Relatorio> MontaDanfeNfce(const DadosDanfeNfce& d) {
    const nfe::Documento& n = d.documento;
    auto r = std::make_unique<Relatorio>(QStringLiteral("NFC-e %1").arg(n.ide.nNF));
    const double larguraMm = d.larguraPagina * 25.4 / 96.0;
    r->setRolo(true);
    r->setPapelPersonalizado(false);
    // The roll's width is the settings' own: the preview and the print
    // runner would otherwise hand it the printer's sheet and centre the
    // lines across a whole page.
    r->setPapelProprio(true);
    r->setTamanhoPapel(QSizeF(larguraMm, 297.0));
    r->setMargens(std::max(0.0, d.margemEsquerda) + 1.0, 2.0, std::max(0.0, d.margemDireita) + 1.0, 4.0);

    const auto& e = n.emitente;
    r->adicionaLinha(e.xNome, A::Centro, true, 8);
    r->adicionaLinha(QStringLiteral("CNPJ: %1  IE: %2").arg(CnpjCpfFormatado(e.CNPJ), e.IE), A::Centro, false, 7);
    r->adicionaLinha(QStringLiteral("%1, %2 %3 - %4 - %5/%6")
                         .arg(e.endereco.xLgr, e.endereco.nro, e.endereco.xCpl, e.endereco.xBairro, e.endereco.xMun,
                              e.endereco.UF)
                         .simplified(),
                     A::Centro, false, 7);
    r->adicionaLinha(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), A::Centro, true, 7);
    if (n.ide.tpAmb == 2)
        r->adicionaLinha(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), A::Centro, true, 7);
    if (d.contingencia)
        r->adicionaLinha(QStringLiteral("EMITIDA EM CONTINGÊNCIA"), A::Centro, true, 8);

    if (d.exibirItens) {
        // A roll is too narrow for a table of items: each item takes two
        // lines, what it is and what it costs.
        r->adicionaLinha(QStringLiteral("# CÓDIGO DESCRIÇÃO  QTDE UN x VL UNIT = VL TOTAL"), A::Esquerda, true, 6);
        for (int i = 0; i < n.itens.size(); ++i) {
            const nfe::Item& it = n.itens.at(i);
            r->adicionaLinha(QStringLiteral("%1 %2 %3").arg(QString::number(i + 1).rightJustified(3, u'0'), it.cProd,
                                                             it.xProd),
                             A::Esquerda, false, 6);
            r->adicionaLinha(QStringLiteral("%1 %2 x %3 = %4")
                                 .arg(NumeroBrasileiro(nfe::DecimalXml(it.qCom, d.casasQtde)), it.uCom,
                                      NumeroBrasileiro(nfe::DecimalXml(it.vUnCom, d.casasVenda)), Valor(it.vProd)),
                             A::Direita, false, 6);
        }
    }
    const auto& t = n.total;
    QVector<QStringList> totais{{QStringLiteral("Qtde. total de itens"), QString::number(n.itens.size())},
                                {QStringLiteral("Valor total R$"), Valor(t.vProd)}};
    if (t.vDesc != Dinheiro()) totais << QStringList{QStringLiteral("Descontos R$"), Valor(t.vDesc)};
    if (t.vOutro != Dinheiro()) totais << QStringList{QStringLiteral("Acréscimos R$"), Valor(t.vOutro)};
    totais << QStringList{QStringLiteral("Valor a Pagar R$"), Valor(t.vNF)};
    totais << QStringList{QStringLiteral("FORMA PAGAMENTO"), QStringLiteral("VALOR PAGO R$")};
    for (const nfe::Pagamento& p : n.pagamentos) totais << QStringList{FormaPagamento(p.tPag), Valor(p.vPag)};
    if (n.vTroco != Dinheiro()) totais << QStringList{QStringLiteral("Troco R$"), Valor(n.vTroco)};
    const double w = r->larguraFaixa();
    r->adicionaTabela({{QString(), w * 0.6}, {QString(), w * 0.4, A::Direita}}, totais, 7);

    r->adicionaLinha(QStringLiteral("Consulte pela Chave de Acesso em"), A::Centro, true, 7);
    r->adicionaLinha(d.urlConsulta, A::Centro, false, 7);
    r->adicionaLinha(ChaveEmGrupos(d.chave), A::Centro, false, 5.5);

    if (n.dest) {
        const QString doc = !n.dest->CNPJ.isEmpty() ? QStringLiteral("CONSUMIDOR CNPJ: ") + CnpjCpfFormatado(n.dest->CNPJ)
                            : !n.dest->CPF.isEmpty() ? QStringLiteral("CONSUMIDOR CPF: ") + CnpjCpfFormatado(n.dest->CPF)
                                                     : QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + n.dest->idEstrangeiro;
        r->adicionaLinha(doc + (n.dest->xNome.isEmpty() ? QString() : u' ' + n.dest->xNome), A::Centro, false, 7);
    } else {
        r->adicionaLinha(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"), A::Centro, false, 7);
    }
    r->adicionaLinha(QStringLiteral("NFC-e nº %1 Série %2 %3")
                         .arg(QString::number(n.ide.nNF).rightJustified(9, u'0'),
                              QString::number(n.ide.serie).rightJustified(3, u'0'),
                              n.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
                     A::Centro, true, 7);
    if (!d.nProt.isEmpty())
        r->adicionaLinha(QStringLiteral("Protocolo de autorização: %1").arg(d.nProt), A::Centro, false, 7);
    if (d.dhRecbto.isValid())
        r->adicionaLinha(QStringLiteral("Data de autorização: %1")
                             .arg(d.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
                         A::Centro, false, 7);
    r->adicionaLinha(QStringLiteral("Consulta via leitor de QR Code"), A::Centro, false, 7);
    r->adicionaImagem(DesenhaQrCode(d.qrCode), std::min(40.0, r->larguraFaixa() * 0.6));
    if (n.total.informaTotTrib)
        r->adicionaLinha(QStringLiteral("Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ %1")
                             .arg(Valor(n.total.vTotTrib)),
                         A::Centro, false, 6);
    if (!n.infCpl.isEmpty()) r->adicionaLinha(n.infCpl, A::Centro, false, 6);
    return r;
}

bool GravaDanfeNfcePdf(const DadosDanfeNfce& dados, const QString& arquivo) {
    return MontaDanfeNfce(dados)->gravaPdf(arquivo);
}

bool ImprimeDanfeNfce(const DadosDanfeNfce& dados, const QString& impressora) {
    return MontaDanfeNfce(dados)->imprime(impressora);
}

void VisualizaDanfeNfce(const DadosDanfeNfce& dados, QWidget* pai) {
    auto r = MontaDanfeNfce(dados);
    ImprimirQuickReport(pai, *r, QStringLiteral("V"));
}
