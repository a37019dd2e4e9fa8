#include "fiscal/telas/DanfeNfe.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "fiscal/telas/FormatosImpressao.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/QrCodeNfce.h"
#include "platform/report/Relatorio.h"

namespace {

using A = Relatorio::Alinhamento;

QString Valor(Dinheiro v) { return NumeroBrasileiro(nfe::DecimalXml(v, 2)); }


QString Endereco(const nfe::Endereco& e) {
    return QStringLiteral("%1, %2 %3 - %4").arg(e.xLgr, e.nro, e.xCpl, e.xBairro).simplified();
}

QString Frete(int modFrete) {
    switch (modFrete) {
    case 0: return QStringLiteral("0 - Por conta do Emitente");
    case 1: return QStringLiteral("1 - Por conta do Destinatário");
    case 2: return QStringLiteral("2 - Por conta de Terceiros");
    case 3: return QStringLiteral("3 - Próprio por conta do Remetente");
    case 4: return QStringLiteral("4 - Próprio por conta do Destinatário");
    default: return QStringLiteral("9 - Sem Frete");
    }
}

}  // namespace

std::unique_ptr<Relatorio> MontaDanfeNfe(const DadosDanfeNfe& d) {
    const nfe::Documento& n = d.documento;
    auto r = std::make_unique<Relatorio>(QStringLiteral("DANFE %1").arg(n.ide.nNF));
    r->setTamanhoPapel(QSizeF(210.0, 297.0));
    r->setPaisagem(d.paisagem);
    r->setMargens(8.0, 8.0, 8.0, 8.0);
    const double w = r->larguraFaixa();
    const QString numero = QString::number(n.ide.nNF).rightJustified(9, u'0');
    const QString numeroGrupos = numero.left(3) + u'.' + numero.mid(3, 3) + u'.' + numero.mid(6, 3);
    const QString serie = QString::number(n.ide.serie).rightJustified(3, u'0');

    // receipt stub
    r->adicionaTabela({{QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO LADO")
                            .arg(n.emitente.xNome),
                        w * 0.8},
                       {QStringLiteral("NF-e"), w * 0.2, A::Centro}},
                      {{QStringLiteral("DATA DE RECEBIMENTO / IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
                        QStringLiteral("Nº %1 Série %2").arg(numeroGrupos, serie)}},
                      6.5);
    r->adicionaEspaco(2);

    // issuer, DANFE box and key
    const auto& e = n.emitente;
    r->adicionaLinha(e.xNome, A::Esquerda, true, 11);
    r->adicionaLinha(Endereco(e.endereco) + QStringLiteral(" - ") + e.endereco.xMun + u'/' + e.endereco.UF +
                         QStringLiteral("  CEP ") + e.endereco.CEP + QStringLiteral("  Fone ") + e.endereco.fone,
                     A::Esquerda, false, 7.5);
    r->adicionaLinha(QStringLiteral("DANFE - Documento Auxiliar da Nota Fiscal Eletrônica"), A::Centro, true, 10);
    r->adicionaLinha(QStringLiteral("%1 - %2     Nº %3   Série %4")
                         .arg(n.ide.tpNF == 0 ? QStringLiteral("0") : QStringLiteral("1"),
                              n.ide.tpNF == 0 ? QStringLiteral("ENTRADA") : QStringLiteral("SAÍDA"), numeroGrupos, serie),
                     A::Centro, true, 9);
    if (n.ide.tpAmb == 2)
        r->adicionaLinha(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), A::Centro, true, 9);
    if (d.cancelada) r->adicionaLinha(QStringLiteral("NF-e CANCELADA"), A::Centro, true, 12);
    // Printed on a security form before any authorisation (FS, FS-DA): the
    // expression the DANFE of such a note must carry.
    if (n.ide.tpEmis == 2 || n.ide.tpEmis == 5)
        r->adicionaLinha(QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos"), A::Centro,
                         true, 10);
    const QImage barras = DesenhaCodigoBarras128(d.chave);
    if (!barras.isNull()) r->adicionaImagem(barras, std::min(110.0, w * 0.6));
    r->adicionaLinha(QStringLiteral("CHAVE DE ACESSO  ") + ChaveEmGrupos(d.chave), A::Centro, true, 8);
    r->adicionaLinha(QStringLiteral("Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal "
                                    "ou no site da Sefaz Autorizadora"),
                     A::Centro, false, 7);
    const QString protocolo = !d.protocoloContingencia.isEmpty() ? d.protocoloContingencia
                              : d.nProt.isEmpty()                ? QString()
                                                                 : d.nProt + u' ' + d.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    r->adicionaTabela({{QStringLiteral("NATUREZA DA OPERAÇÃO"), w * 0.5}, {QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), w * 0.5}},
                      {{n.ide.natOp, protocolo}}, 7.5);
    r->adicionaTabela({{QStringLiteral("INSCRIÇÃO ESTADUAL"), w * 0.33}, {QStringLiteral("INSC. ESTADUAL DO SUBST. TRIB."), w * 0.33},
                       {QStringLiteral("CNPJ"), w * 0.34}},
                      {{e.IE, e.IEST, CnpjCpfFormatado(e.CNPJ)}}, 7.5);

    // recipient
    r->adicionaLinha(QStringLiteral("DESTINATÁRIO / REMETENTE"), A::Esquerda, true, 8);
    if (n.dest) {
        const auto& t = *n.dest;
        const nfe::Endereco en = t.endereco.value_or(nfe::Endereco{});
        r->adicionaTabela({{QStringLiteral("NOME / RAZÃO SOCIAL"), w * 0.5}, {QStringLiteral("CNPJ / CPF"), w * 0.25},
                           {QStringLiteral("DATA DA EMISSÃO"), w * 0.25}},
                          {{t.xNome, CnpjCpfFormatado(!t.CNPJ.isEmpty() ? t.CNPJ : t.CPF), n.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy"))}},
                          7.5);
        r->adicionaTabela({{QStringLiteral("ENDEREÇO"), w * 0.45}, {QStringLiteral("MUNICÍPIO"), w * 0.25}, {QStringLiteral("UF"), w * 0.08},
                           {QStringLiteral("CEP"), w * 0.1}, {QStringLiteral("INSCRIÇÃO ESTADUAL"), w * 0.12}},
                          {{Endereco(en), en.xMun, en.UF, en.CEP, t.IE}}, 7.5);
    }

    // taxes
    const auto& tt = n.total;
    r->adicionaLinha(QStringLiteral("CÁLCULO DO IMPOSTO"), A::Esquerda, true, 8);
    r->adicionaTabela({{QStringLiteral("BASE DE CÁLC. DO ICMS"), w / 5, A::Direita}, {QStringLiteral("VALOR DO ICMS"), w / 5, A::Direita},
                       {QStringLiteral("BASE DE CÁLC. ICMS S.T."), w / 5, A::Direita}, {QStringLiteral("VALOR DO ICMS SUBST."), w / 5, A::Direita},
                       {QStringLiteral("VALOR TOTAL DOS PRODUTOS"), w / 5, A::Direita}},
                      {{Valor(tt.vBC), Valor(tt.vICMS), Valor(tt.vBCST), Valor(tt.vST), Valor(tt.vProd)}}, 7.5);
    r->adicionaTabela({{QStringLiteral("VALOR DO FRETE"), w / 6, A::Direita}, {QStringLiteral("VALOR DO SEGURO"), w / 6, A::Direita},
                       {QStringLiteral("DESCONTO"), w / 6, A::Direita}, {QStringLiteral("OUTRAS DESPESAS"), w / 6, A::Direita},
                       {QStringLiteral("VALOR TOTAL DO IPI"), w / 6, A::Direita}, {QStringLiteral("VALOR TOTAL DA NOTA"), w / 6, A::Direita}},
                      {{Valor(tt.vFrete), Valor(tt.vSeg), Valor(tt.vDesc), Valor(tt.vOutro), Valor(tt.vIPI), Valor(tt.vNF)}}, 7.5);

    // carrier
    r->adicionaLinha(QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"), A::Esquerda, true, 8);
    r->adicionaTabela({{QStringLiteral("NOME / RAZÃO SOCIAL"), w * 0.4}, {QStringLiteral("FRETE POR CONTA"), w * 0.3},
                       {QStringLiteral("CNPJ / CPF"), w * 0.3}},
                      {{n.transp.xNome, Frete(n.transp.modFrete), CnpjCpfFormatado(!n.transp.CNPJ.isEmpty() ? n.transp.CNPJ : n.transp.CPF)}},
                      7.5);

    // items
    r->adicionaLinha(QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"), A::Esquerda, true, 8);
    QVector<Relatorio::Coluna> colunas{{QStringLiteral("CÓDIGO"), w * 0.09},
                                       {QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO"), w * (d.paisagem ? 0.21 : 0.31)},
                                       {QStringLiteral("NCM/SH"), w * 0.07},
                                       {QStringLiteral("CST"), w * 0.05},
                                       {QStringLiteral("CFOP"), w * 0.05},
                                       {QStringLiteral("UN"), w * 0.04},
                                       {QStringLiteral("QUANT."), w * 0.08, A::Direita},
                                       {QStringLiteral("VALOR UNIT."), w * 0.09, A::Direita},
                                       {QStringLiteral("VALOR TOTAL"), w * 0.09, A::Direita},
                                       {QStringLiteral("B.CÁLC. ICMS"), w * 0.08, A::Direita},
                                       {QStringLiteral("VALOR ICMS"), w * 0.05, A::Direita}};
    if (d.paisagem) colunas.insert(1, {QStringLiteral("EAN"), w * 0.1});
    QVector<QStringList> itens;
    for (const nfe::Item& it : n.itens) {
        const QString cst = QString::number(it.icms.orig) + (it.icms.CST.isEmpty() ? it.icms.CSOSN : it.icms.CST);
        QStringList linha{it.cProd, it.xProd, it.NCM, cst, it.CFOP, it.uCom, NumeroBrasileiro(nfe::DecimalXml(it.qCom, 4)),
                          NumeroBrasileiro(nfe::DecimalXml(it.vUnCom, 4)), Valor(it.vProd), Valor(it.icms.vBC), Valor(it.icms.vICMS)};
        if (d.paisagem) linha.insert(1, it.cEAN);
        itens << linha;
    }
    r->adicionaTabela(colunas, itens, 7);

    // additional information
    r->adicionaLinha(QStringLiteral("DADOS ADICIONAIS"), A::Esquerda, true, 8);
    QString adicionais = n.infCpl;
    if (!n.infAdFisco.isEmpty()) adicionais = n.infAdFisco + QStringLiteral("  ") + adicionais;
    if (tt.informaTotTrib)
        adicionais += QStringLiteral("  Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ ") + Valor(tt.vTotTrib);
    r->adicionaLinha(adicionais.trimmed(), A::Esquerda, false, 7);
    return r;
}

bool GravaDanfeNfePdf(const DadosDanfeNfe& dados, const QString& arquivo) { return MontaDanfeNfe(dados)->gravaPdf(arquivo); }

void VisualizaDanfeNfe(const DadosDanfeNfe& dados, QWidget* pai) {
    auto r = MontaDanfeNfe(dados);
    ImprimirQuickReport(pai, *r, QStringLiteral("V"));
}
