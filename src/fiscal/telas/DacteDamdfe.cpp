/*
 * Lays out the printed sheets of a CT-e, an MDF-e and the events of either as a Relatorio, and
 * hands them to a PDF file or to the viewer. Novo sets up the page for all three builders; the two
 * documents then share the block that Cabecalho prints, while the event sheet writes its own
 * heading. Each builder adds lines and tables from top to bottom and returns a new report that the
 * caller owns. The entry points for documents pick the builder by which of cte and mdfe is set,
 * and that choice must come first, because the builders use the pointed-to document without
 * testing it.
 */
#include "fiscal/telas/DacteDamdfe.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "fiscal/telas/FormatosImpressao.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/QrCodeNfce.h"
#include "platform/report/Relatorio.h"

namespace {

using A = Relatorio::Alinhamento;

QString Valor(Dinheiro v) { return NumeroBrasileiro(transporte::Decimal(v)); }
// Quantities ask for four decimals, unlike the money above, which takes Decimal's default.
QString Quantidade(Decimal10 v) { return NumeroBrasileiro(transporte::Decimal(v, 4)); }


// The six texts go in with a single arg call, so a "%" followed by a digit inside a street name is
// not taken for a placeholder. simplified() closes the double space that an empty complement
// leaves before the dash.
QString Endereco(const transporte::Endereco& e) {
    return QStringLiteral("%1, %2 %3 - %4 - %5/%6").arg(e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF).simplified();
}

// The header both share: issuer, document box, bar code, key and protocol.
void Cabecalho(Relatorio& r, const transporte::Emitente& e, const QString& titulo, const QString& subtitulo,
               const fiscal::ImpressaoTransporte& d, int tpAmb) {
    // The block is written into a report that Novo has already set up, since the bar code below is
    // sized from the band's width.
    r.adicionaLinha(e.xNome, A::Esquerda, true, 11);
    r.adicionaLinha(Endereco(e.endereco) + QStringLiteral("  CEP ") + e.endereco.CEP + QStringLiteral("  Fone ") +
                        e.endereco.fone,
                    A::Esquerda, false, 7.5);
    r.adicionaLinha(QStringLiteral("CNPJ ") + CnpjCpfFormatado(e.CNPJ) + QStringLiteral("   IE ") + e.IE, A::Esquerda, false, 7.5);
    r.adicionaLinha(titulo, A::Centro, true, 11);
    r.adicionaLinha(subtitulo, A::Centro, false, 8);
    // Environment 2 is the test one, and the sheet has to say that it has no fiscal value. The
    // cancelled and closed marks that follow are tested separately, so more than one of these
    // notices can appear.
    if (tpAmb == 2) r.adicionaLinha(QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), A::Centro, true, 9);
    if (d.marcas.cancelado) r.adicionaLinha(QStringLiteral("DOCUMENTO CANCELADO"), A::Centro, true, 14);
    if (d.marcas.encerrado) r.adicionaLinha(QStringLiteral("MANIFESTO ENCERRADO"), A::Centro, true, 14);
    // When no bar code could be drawn the image is left out and the key is still printed as text
    // below. The width is 60 % of the band up to a limit of 110: a band of 150 gives 90, and from
    // about 183.3 upwards the limit applies.
    const QImage barras = DesenhaCodigoBarras128(d.chave);
    if (!barras.isNull()) r.adicionaImagem(barras, std::min(110.0, r.larguraFaixa() * 0.6));
    r.adicionaLinha(QStringLiteral("CHAVE DE ACESSO  ") + ChaveEmGrupos(d.chave), A::Centro, true, 8);
    // The CT-e's QR code leads to the authority's consultation of the key.
    if (!d.qrCode.isEmpty()) {
        const QImage qr = DesenhaQrCode(d.qrCode, 4);
        if (!qr.isNull()) r.adicionaImagem(qr, 28.0);
        r.adicionaLinha(QStringLiteral("Consulte pela chave de acesso ou pelo QR Code"), A::Centro, false, 7);
    }
    // The protocol number alone decides between the two texts; the time of receipt is printed only
    // beside a number.
    r.adicionaLinha(d.nProt.isEmpty() ? QStringLiteral("DOCUMENTO SEM AUTORIZAÇÃO DE USO")
                                      : QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO  ") + d.nProt + u' ' +
                                            d.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                    A::Centro, false, 8);
}

// The code is accepted with or without its leading zero. Any value not listed, an empty one
// included, is printed as road transport.
QString Modal(const QString& m) {
    if (m == u"02" || m == u"2") return QStringLiteral("AÉREO");
    if (m == u"03" || m == u"3") return QStringLiteral("AQUAVIÁRIO");
    if (m == u"04" || m == u"4") return QStringLiteral("FERROVIÁRIO");
    return QStringLiteral("RODOVIÁRIO");
}

// The paper is given as upright A4, and landscape is asked for through the flag, not by swapping
// the two sizes. The builders read larguraFaixa only after this has returned, because their column
// widths come from it.
std::unique_ptr<Relatorio> Novo(const QString& titulo, bool paisagem) {
    auto r = std::make_unique<Relatorio>(titulo);
    r->setTamanhoPapel(QSizeF(210.0, 297.0));
    r->setPaisagem(paisagem);
    r->setMargens(6.0, 8.0, 5.1, 8.0);
    return r;
}

}  // namespace

// d.cte must be set: it is dereferenced at once. GravaDocumentoTransportePdf and
// VisualizaDocumentoTransporte test it before calling.
std::unique_ptr<Relatorio> MontaDacte(const fiscal::ImpressaoTransporte& d, bool paisagem) {
    const cte::Documento& c = *d.cte;
    auto r = Novo(QStringLiteral("DACTE %1").arg(c.ide.nCT), paisagem);
    // Columns are fractions of this width, and in each table of the three builders they add up to
    // 1, so that tables keep the same right edge upright or landscape. With a width of 200, a
    // column of 0.16 takes 32. A column added to a table needs its share taken from the others,
    // and a cell in each row.
    const double w = r->larguraFaixa();
    Cabecalho(*r, c.emitente, QStringLiteral("DACTE"), QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"),
              d, c.ide.tpAmb);
    r->adicionaTabela({{QStringLiteral("MODAL"), w * 0.16}, {QStringLiteral("MODELO"), w * 0.1}, {QStringLiteral("SÉRIE"), w * 0.1},
                       {QStringLiteral("NÚMERO"), w * 0.16}, {QStringLiteral("EMISSÃO"), w * 0.24}, {QStringLiteral("CFOP - NATUREZA"), w * 0.24}},
                      {{Modal(c.ide.modal), QString::number(c.ide.mod), QString::number(c.ide.serie), QString::number(c.ide.nCT),
                        c.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), c.ide.CFOP + QStringLiteral(" - ") + c.ide.natOp}},
                      7.5);
    r->adicionaTabela({{QStringLiteral("INÍCIO DA PRESTAÇÃO"), w * 0.5}, {QStringLiteral("TÉRMINO DA PRESTAÇÃO"), w * 0.5}},
                      {{c.ide.xMunIni + u'/' + c.ide.UFIni, c.ide.xMunFim + u'/' + c.ide.UFFim}}, 7.5);
    // A party that the document does not have leaves no table at all, rather than an empty one.
    // The CNPJ is printed when filled and the CPF otherwise, under the one shared heading.
    const auto participante = [&](const QString& titulo, const std::optional<cte::Participante>& p) {
        if (!p) return;
        r->adicionaTabela({{titulo, w * 0.45}, {QStringLiteral("CNPJ / CPF"), w * 0.2}, {QStringLiteral("IE"), w * 0.15},
                           {QStringLiteral("MUNICÍPIO"), w * 0.2}},
                          {{p->xNome, CnpjCpfFormatado(p->CNPJ.isEmpty() ? p->CPF : p->CNPJ), p->IE,
                            p->endereco.xMun + u'/' + p->endereco.UF}},
                          7.5);
    };
    participante(QStringLiteral("REMETENTE"), c.rem);
    participante(QStringLiteral("EXPEDIDOR"), c.exped);
    participante(QStringLiteral("RECEBEDOR"), c.receb);
    participante(QStringLiteral("DESTINATÁRIO"), c.dest);
    // The position in this list is the value of ide.toma, so the order must not change: 0 is the
    // sender, 3 the recipient, 4 another party. qBound keeps the index inside the array, so 7
    // prints "OUTROS" and -1 "REMETENTE". The texts are read as UTF-8 because of the accent in
    // "DESTINATÁRIO".
    static const char* const tomadores[] = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATÁRIO", "OUTROS"};
    r->adicionaLinha(QStringLiteral("TOMADOR DO SERVIÇO: ") + QString::fromUtf8(tomadores[qBound(0, c.ide.toma, 4)]) +
                         (c.ide.toma4 ? QStringLiteral(" - ") + c.ide.toma4->xNome : QString()),
                     A::Esquerda, true, 8);
    // The cargo's value is optional: when absent its cell stays empty, which keeps it apart from a
    // value of zero.
    r->adicionaTabela({{QStringLiteral("PRODUTO PREDOMINANTE"), w * 0.4}, {QStringLiteral("OUTRAS CARACTERÍSTICAS"), w * 0.3},
                       {QStringLiteral("VALOR TOTAL DA CARGA"), w * 0.3, A::Direita}},
                      {{c.proPred, c.xOutCat, c.vCarga ? Valor(*c.vCarga) : QString()}}, 7.5);
    // The measures table is added even without rows, so its headings stay on the sheet; the
    // insurance table below is left out when there is no insurer.
    QVector<QStringList> quantidades;
    for (const cte::Quantidade& q : c.infQ) quantidades << QStringList{q.tpMed, q.cUnid, Quantidade(q.qCarga)};
    r->adicionaTabela({{QStringLiteral("TIPO DE MEDIDA"), w * 0.5}, {QStringLiteral("UNIDADE"), w * 0.2},
                       {QStringLiteral("QUANTIDADE"), w * 0.3, A::Direita}},
                      quantidades, 7.5);
    QVector<QStringList> seguros;
    for (const cte::Seguro& s : c.seguros) seguros << QStringList{s.xSeg, s.nApol, s.nAver};
    if (!seguros.isEmpty())
        r->adicionaTabela({{QStringLiteral("SEGURADORA"), w * 0.4}, {QStringLiteral("APÓLICE"), w * 0.3}, {QStringLiteral("AVERBAÇÃO"), w * 0.3}},
                          seguros, 7.5);
    r->adicionaTabela({{QStringLiteral("VALOR TOTAL DA PRESTAÇÃO"), w * 0.5, A::Direita}, {QStringLiteral("VALOR A RECEBER"), w * 0.5, A::Direita}},
                      {{Valor(c.vTPrest), Valor(c.vRec)}}, 7.5);
    // The referenced notes are listed by key alone, and the type column is the fixed text "NF-e".
    QVector<QStringList> notas;
    for (const cte::NotaReferenciada& n : c.notas) notas << QStringList{QStringLiteral("NF-e"), ChaveEmGrupos(n.chave)};
    r->adicionaLinha(QStringLiteral("DOCUMENTOS ORIGINÁRIOS"), A::Esquerda, true, 8);
    r->adicionaTabela({{QStringLiteral("TIPO"), w * 0.15}, {QStringLiteral("CHAVE DE ACESSO"), w * 0.85}}, notas, 7.5);
    r->adicionaLinha(QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"), A::Esquerda, true, 8);
    // An unset delivery date turns into empty text, so its cell is simply blank.
    r->adicionaTabela({{QStringLiteral("RNTRC DA EMPRESA"), w * 0.25}, {QStringLiteral("CIOT"), w * 0.25},
                       {QStringLiteral("LOTAÇÃO"), w * 0.2}, {QStringLiteral("PREVISÃO DE ENTREGA"), w * 0.3}},
                      {{c.rodo.RNTRC, c.rodo.CIOT, c.rodo.lota ? QStringLiteral("SIM") : QStringLiteral("NÃO"),
                        c.rodo.dPrev.toString(QStringLiteral("dd/MM/yyyy"))}},
                      7.5);
    r->adicionaLinha(QStringLiteral("OBSERVAÇÕES"), A::Esquerda, true, 8);
    r->adicionaLinha(c.complemento.xObs, A::Esquerda, false, 7.5);
    return r;
}

// d.mdfe must be set, on the same terms as d.cte in MontaDacte.
std::unique_ptr<Relatorio> MontaDamdfe(const fiscal::ImpressaoTransporte& d, bool paisagem) {
    const mdfe::Documento& m = *d.mdfe;
    auto r = Novo(QStringLiteral("DAMDFE %1").arg(m.ide.nMDF), paisagem);
    const double w = r->larguraFaixa();
    Cabecalho(*r, m.emitente, QStringLiteral("DAMDFE"),
              QStringLiteral("Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"), d, m.ide.tpAmb);
    r->adicionaTabela({{QStringLiteral("MODELO"), w * 0.1}, {QStringLiteral("SÉRIE"), w * 0.1}, {QStringLiteral("NÚMERO"), w * 0.15},
                       {QStringLiteral("EMISSÃO"), w * 0.25}, {QStringLiteral("UF CARREG."), w * 0.2}, {QStringLiteral("UF DESCARREG."), w * 0.2}},
                      {{QString::number(m.ide.mod), QString::number(m.ide.serie), QString::number(m.ide.nMDF),
                        m.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), m.ide.UFIni, m.ide.UFFim}},
                      7.5);
    // Value and weight are both optional and leave an empty cell when absent. Unit "02" is printed
    // as tonnes and any other as kilograms; the number itself is not converted.
    r->adicionaTabela({{QStringLiteral("QTD. CT-e"), w * 0.2, A::Direita}, {QStringLiteral("QTD. NF-e"), w * 0.2, A::Direita},
                       {QStringLiteral("VALOR DA CARGA"), w * 0.3, A::Direita}, {QStringLiteral("PESO TOTAL"), w * 0.3, A::Direita}},
                      {{QString::number(m.tot.qCTe), QString::number(m.tot.qNFe), m.tot.vCarga ? Valor(*m.tot.vCarga) : QString(),
                        m.tot.qCarga ? Quantidade(*m.tot.qCarga) + (m.tot.cUnid == u"02" ? QStringLiteral(" TON") : QStringLiteral(" KG"))
                                     : QString()}},
                      7.5);
    r->adicionaLinha(QStringLiteral("MODAL RODOVIÁRIO DE CARGA"), A::Esquerda, true, 8);
    // The tractor comes first when there is one, then the trailers in the document's order. RNTRC
    // is held once for the whole road section, not per vehicle, so the same number is repeated on
    // each row.
    QVector<QStringList> veiculos;
    if (m.rodo.tracao) veiculos << QStringList{m.rodo.tracao->veiculo.placa, m.rodo.tracao->veiculo.UF, m.rodo.RNTRC};
    for (const transporte::Veiculo& v : m.rodo.reboques) veiculos << QStringList{v.placa, v.UF, m.rodo.RNTRC};
    r->adicionaTabela({{QStringLiteral("PLACA"), w * 0.3}, {QStringLiteral("UF"), w * 0.2}, {QStringLiteral("RNTRC"), w * 0.5}},
                      veiculos, 7.5);
    QVector<QStringList> condutores;
    // The drivers belong to the tractor, so without one there is nobody to list and the table has
    // headings only.
    if (m.rodo.tracao)
        for (const transporte::Condutor& c : m.rodo.tracao->condutores) condutores << QStringList{CnpjCpfFormatado(c.CPF), c.xNome};
    r->adicionaTabela({{QStringLiteral("CPF DO CONDUTOR"), w * 0.3}, {QStringLiteral("NOME DO CONDUTOR"), w * 0.7}}, condutores, 7.5);
    // The documents are flattened to one row each, with the unloading town repeated: a town with
    // two CT-e and one NF-e gives three rows, the CT-e first. The towns keep the manifest's order.
    QVector<QStringList> documentos;
    for (const mdfe::Descarga& desc : m.descargas) {
        for (const mdfe::DocumentoDescarga& c : desc.ctes)
            documentos << QStringList{QStringLiteral("CT-e"), ChaveEmGrupos(c.chave), desc.municipio.xMun};
        for (const mdfe::DocumentoDescarga& n : desc.nfes)
            documentos << QStringList{QStringLiteral("NF-e"), ChaveEmGrupos(n.chave), desc.municipio.xMun};
    }
    r->adicionaLinha(QStringLiteral("RELAÇÃO DOS DOCUMENTOS FISCAIS ELETRÔNICOS"), A::Esquerda, true, 8);
    r->adicionaTabela({{QStringLiteral("TIPO"), w * 0.1}, {QStringLiteral("CHAVE DE ACESSO"), w * 0.65},
                       {QStringLiteral("DESCARREGAMENTO"), w * 0.25}},
                      documentos, 7.5);
    r->adicionaLinha(QStringLiteral("OBSERVAÇÕES"), A::Esquerda, true, 8);
    // The space parts the two texts; trimmed() takes it off again when either is empty.
    r->adicionaLinha((m.infAdFisco + u' ' + m.infCpl).trimmed(), A::Esquerda, false, 7.5);
    return r;
}

// The CT-e is tested first, so data holding both documents is written as a DACTE. With neither, no
// report is built and the answer is false; otherwise the answer is that of gravaPdf.
bool GravaDocumentoTransportePdf(const fiscal::ImpressaoTransporte& dados, const QString& arquivo, bool paisagem) {
    if (dados.cte) return MontaDacte(dados, paisagem)->gravaPdf(arquivo);
    if (dados.mdfe) return MontaDamdfe(dados, paisagem)->gravaPdf(arquivo);
    return false;
}

// Follows the same order of choice as the PDF routine, but with neither document it returns
// without showing anything or telling the caller. The report is destroyed on return, so
// ImprimirQuickReport must be done with it by then.
void VisualizaDocumentoTransporte(const fiscal::ImpressaoTransporte& dados, QWidget* pai, bool paisagem) {
    std::unique_ptr<Relatorio> r;
    if (dados.cte) r = MontaDacte(dados, paisagem);
    else if (dados.mdfe) r = MontaDamdfe(dados, paisagem);
    if (r) ImprimirQuickReport(pai, *r, QStringLiteral("V"));
}

// Any type other than CTe gets the manifest's heading. The sheet is always upright: there is no
// orientation to pass, unlike the two documents.
std::unique_ptr<Relatorio> MontaEventoTransporte(const fiscal::EventoImpressao& e) {
    const bool cte = e.tipo == fiscal::TipoTransporte::CTe;
    const QString descricao = fiscal::DescricaoEventoTransporte(e.tpEvento);
    auto r = Novo(QStringLiteral("Evento %1").arg(descricao), false);
    const double w = r->larguraFaixa();
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    r->adicionaLinha(cte ? QStringLiteral("EVENTO DO CONHECIMENTO DE TRANSPORTE ELETRÔNICO")
                         : QStringLiteral("EVENTO DO MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS"),
                     A::Centro, true, 11);
    r->adicionaLinha(descricao.toUpper(), A::Centro, true, 14);
    if (e.tpAmb == 2) r->adicionaLinha(QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), A::Centro, true, 9);
    // The bar code and key are those of the document the event belongs to, with the same width
    // limit as in Cabecalho.
    const QImage barras = DesenhaCodigoBarras128(e.chave);
    if (!barras.isNull()) r->adicionaImagem(barras, std::min(110.0, w * 0.6));
    r->adicionaLinha(QStringLiteral("CHAVE DE ACESSO  ") + ChaveEmGrupos(e.chave), A::Centro, true, 8);
    // Two protocols appear on this sheet: the document's own authorisation here, and the event's
    // in the next table.
    r->adicionaTabela({{QStringLiteral("EMITENTE (CNPJ)"), w * 0.3}, {QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DO DOCUMENTO"), w * 0.7}},
                      {{CnpjCpfFormatado(e.cnpj), e.nProtDocumento}}, 7.5);
    r->adicionaTabela({{QStringLiteral("TIPO DE EVENTO"), w * 0.3}, {QStringLiteral("SEQUÊNCIA"), w * 0.1},
                       {QStringLiteral("DATA E HORA DO EVENTO"), w * 0.3}, {QStringLiteral("PROTOCOLO DO EVENTO"), w * 0.3}},
                      {{e.tpEvento + QStringLiteral(" - ") + descricao, QStringLiteral("1"), e.dhEvento.toString(formato),
                        e.nProtEvento}},
                      7.5);
    // The authority's status and reason are printed as received, with its registration time, which
    // is separate from the event's own time above.
    r->adicionaTabela({{QStringLiteral("SITUAÇÃO"), w * 0.7}, {QStringLiteral("DATA E HORA DO REGISTRO"), w * 0.3}},
                      {{QString::number(e.cStat) + QStringLiteral(" - ") + e.xMotivo, e.dhRegistro.toString(formato)}}, 7.5);
    // Only the closing of a manifest, event 110112, carries a closing date, state and town, so
    // other events skip this table.
    if (e.tpEvento == u"110112")
        r->adicionaTabela({{QStringLiteral("DATA DO ENCERRAMENTO"), w * 0.4}, {QStringLiteral("UF (CÓDIGO)"), w * 0.2},
                           {QStringLiteral("MUNICÍPIO (CÓDIGO IBGE)"), w * 0.4}},
                          {{e.dtEnc.toString(QStringLiteral("dd/MM/yyyy")), QString::number(e.cUFEnc), e.cMunEnc}}, 7.5);
    // Heading and text go together, so an event without a justification does not end in an empty
    // heading.
    if (!e.xJust.isEmpty()) {
        r->adicionaLinha(QStringLiteral("JUSTIFICATIVA"), A::Esquerda, true, 8);
        r->adicionaLinha(e.xJust, A::Esquerda, false, 8);
    }
    return r;
}

// The report is a temporary that lives until the whole statement ends, which covers the call to
// the viewer but nothing after it.
void VisualizaEventoTransporte(const fiscal::EventoImpressao& evento, QWidget* pai) {
    ImprimirQuickReport(pai, *MontaEventoTransporte(evento), QStringLiteral("V"));
}
