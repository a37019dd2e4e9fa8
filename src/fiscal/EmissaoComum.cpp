// The steps the NFC-e and the NF-e issues share: one routine each, taking
// the screen's model where the two differ.
#include "fiscal/EmissaoComum.h"
#include "fiscal/EmissaoNfe.h"
#include "movement/CamposConsulta.h"

#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "common/VerificacoesNegocio.h"
#include "fiscal/ReferenciasTransporte.h"
#include "fiscal/RegistroNfce.h"
#include "movement/ImpostosItens.h"
#include "movement/RateioCabecalho.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/MensagensSchema.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "platform/sys/Caminhos.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

namespace fiscal {

namespace emissao {

// Tries the text with seconds, then without them, then its first ten characters as a day at
// midnight; a text that fits none of these, a blank one included, becomes the present moment. The
// result keeps the date and time as typed and attaches the fixed offset the workstation's zone had
// on that very day, so a period of daylight saving is respected.
QDateTime LeDataHora(const QString& texto) {
    QDateTime d = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!d.isValid()) d = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!d.isValid()) d = QDateTime(QDate::fromString(texto.trimmed().left(10), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    if (!d.isValid()) d = QDateTime::currentDateTime();
    // The layout writes the offset; the program's clock is the workstation's.
    return QDateTime(d.date(), d.time(), QTimeZone(QTimeZone::systemTimeZone().offsetFromUtc(d)));
}

// DataServidor is called while DataHoraAtual is blank, and the global is then read again. A value
// already standing there is returned without being refreshed. The workstation's clock answers when
// the global is still blank after the call.
QString DataHoraServidorTexto() {
    if (DataHoraAtual.trimmed().isEmpty()) DataServidor();
    return DataHoraAtual.trimmed().isEmpty()
               ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
               : DataHoraAtual;
}

// Picks the random code that goes into the access key, preferring one already used for this note:
// the screen's, then the one inside the pending key, then the one inside the registered key, and a
// newly drawn one last. Repeating the code matters because it is part of the key: a second try
// with another code would give the same note number a different key.
int CodigoNumericoDaNota(TelaNfce& tela, qint64 nNF, const QString& chavePendente) {
    const QString daTela = SoNumeros(tela.cNF).trimmed();
    int codigo = -1;
    if (!daTela.isEmpty() && CodigoNumericoValido(daTela.toLongLong(), nNF)) codigo = int(daTela.toLongLong());
    if (codigo < 0) {
        // The positions read further down only hold for a full key of 44 digits: counted from 0,
        // the model is at 20, the number at 25 and the code at 35. A pending key of another length
        // sends the search to the register, read from the database when the screen has no record
        // loaded.
        QString chave = SoNumeros(chavePendente.left(44));
        if (chave.size() != 44) {
            const RegistroDanfe r = tela.registro.existe() ? tela.registro
                                                           : LeRegistroDanfe(tela.empresa, tela.numeroDocumento, TipoDanfe(tela));
            chave = SoNumeros(r.danfe.left(44));
        }
        // Only a key of this model and number: another one is another note.
        if (chave.size() == 44 && chave.mid(20, 2).toInt() == tela.modelo && chave.mid(25, 9).toLongLong() == nNF &&
            CodigoNumericoValido(chave.mid(35, 8).toLongLong(), nNF))
            codigo = int(chave.mid(35, 8).toLongLong());
    }
    if (codigo < 0) codigo = SorteiaCodigoNumerico(nNF);
    // Stored on the screen's model so that the next try finds it at the first step and arrives at
    // the same key.
    tela.cNF = QString::number(codigo);
    return codigo;
}

// Wraps the signed note and its protocol in one `nfeProc` document. Without a protocol, or when
// the note is already wrapped, it goes back untouched. The note's bytes are moved and not written
// anew, since a change inside the signed part would no longer match its digest.
QByteArray NotaProcessada(const QByteArray& nfe, const QByteArray& protocolo) {
    if (protocolo.isEmpty() || nfe.contains("<nfeProc")) return nfe;
    QByteArray semDeclaracao = nfe;
    // Whatever stands before `<NFe`, such as an XML declaration, is cut: the wrapper writes its
    // own, and a second declaration in the middle would make the document malformed.
    const qsizetype i = semDeclaracao.indexOf("<NFe");
    if (i > 0) semDeclaracao = semDeclaracao.mid(i);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
           "versao=\"4.00\">" + semDeclaracao + protocolo + "</nfeProc>";
}

// An existing file of the same name is replaced. The result of mkpath is not looked at because a
// folder that could not be made shows up as a failed open, and a partial write also gives false.
bool SalvaBackup(const QString& danfe, const QByteArray& xml) {
    const QString pasta = JuntaCaminho(PastaPrograma(), PastaNfeBackup());
    QDir().mkpath(pasta);
    QFile f(JuntaCaminho(pasta, danfe + QStringLiteral(".xml")));
    return f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size();
}

// Turns a movement line into the input of the tax calculation. Without an open, non-empty formula
// row the line's own columns decide; with one, the four ICMS figures come from the company's
// expressions. `codigoServico` is not set here: it belongs to the product, so a caller that must
// tell services apart fills it in afterwards.
LinhaImpostoNfce LinhaImposto(const Consulta& l, const Consulta* formulas, const QString& detalhe) {
    using campos::T;
    LinhaImpostoNfce li;
    li.sittrib = T(l, u"sittrib");
    li.tipo = T(l, u"tipo");
    li.ipicst = T(l, u"ipicst");
    li.total = D(l, u"total");
    li.valorfrete = D(l, u"valorfrete");
    li.vlipi = D(l, u"vlipi");
    li.valorimportacao = D(l, u"valorimportacao");
    li.despesaaduaneira = D(l, u"despesaaduaneira");
    li.qtde = R(l, u"qtde");
    li.icms = R(l, u"icms");
    li.reducaoBase = R(l, u"ReducaoBase");
    li.icmsSubstituicao = R(l, u"IcmsSubstituicao");
    li.mva = R(l, u"mva");
    li.reducaoIcmsSt = R(l, u"reducaoicmssubstituicao");
    li.ipi = R(l, u"ipi");
    li.iss = R(l, u"iss");
    li.piscst = T(l, u"piscst");
    li.tipoCalculoPis = T(l, u"tipodecalculopis");
    li.tipoCalculoPisSt = T(l, u"tipodecalculopisst");
    li.pisvbc = D(l, u"pisvbc");
    li.pisppis = R(l, u"pisppis");
    li.pisvpis = D(l, u"pisvpis");
    li.pisvaliqprod = R(l, u"pisvaliqprod");
    li.pisstvbc = D(l, u"pisstvbc");
    li.pisstppis = R(l, u"pisstppis");
    li.pisstvpis = D(l, u"pisstvpis");
    li.pisstvaliqprod = R(l, u"pisstvaliqprod");
    li.cofcst = T(l, u"cofcst");
    li.tipoCalculoCofins = T(l, u"tipodecalculocofins");
    li.tipoCalculoCofinsSt = T(l, u"tipodecalculocofinsst");
    li.cofvbc = D(l, u"cofvbc");
    li.cofpcofins = R(l, u"cofpcofins");
    li.cofvcofins = D(l, u"cofvcofins");
    li.cofvaliqprod = R(l, u"cofvaliqprod");
    li.cofstvbc = D(l, u"cofstvbc");
    li.cofstpcofins = R(l, u"cofstpcofins");
    li.cofstvcofins = D(l, u"cofstvcofins");
    li.cofstvaliqprod = R(l, u"cofstvaliqprod");
    // These four can be absent, which is not the same as zero: the formula branch below uses that
    // to withdraw figures that nobody typed.
    li.valorBCIcms = Opcional(l, u"ValorBCIcms");
    li.valorIcms = Opcional(l, u"ValorIcms");
    li.valorBCIcmsST = Opcional(l, u"ValorBCIcmsST");
    li.valorIcmsST = Opcional(l, u"ValorIcmsST");
    if (formulas && formulas->ativo() && !formulas->vazio()) {
        li.formula = true;
        // A formula is an SQL expression over the detail table's columns, worked out by the
        // database on this line alone through its `recno`. A blank formula counts as zero. The
        // database answers with a decimal point and the conversion expects a comma, so 12.50 is
        // handed on as 12,50.
        const auto avalia = [&](QStringView coluna) {
            const QString expr = T(*formulas, coluna);
            if (expr.isEmpty()) return Dinheiro();
            return DeTexto(ValorSql(QStringLiteral("select ") + expr + QStringLiteral(" as total from ") + detalhe +
                                    QStringLiteral(" where recno=") + Aspas(T(l, u"recno")))
                               .replace(u'.', u','));
        };
        li.formulaBaseIcms = avalia(u"baseicms");
        li.formulaIcms = avalia(u"valoricms");
        li.formulaBaseIcmsSt = avalia(u"baseicmsst");
        li.formulaIcmsSt = avalia(u"valoricmsst");
        // The item calculation leaves its own figures on every line it
        // passes (the screen's loading, each try of the issue): under the
        // formulas only what the person typed on the line stands over them.
        if (T(l, u"userAltBaseReg").trimmed().toUpper() != u"S")
            li.valorBCIcms = li.valorIcms = li.valorBCIcmsST = li.valorIcmsST = std::nullopt;
    }
    return li;
}

// Writes the ICMS of the finished document back to the movement, header first and then each line.
// `recnos` and `sittribs` must follow the order of the document's items, because the position is
// the sole link between them.
bool GravaIcmsNoMovimento(const TelaNfce& tela, const nfe::Documento& doc, const QStringList& recnos,
                          const QStringList& sittribs) {
    Conexao& rede = Rede();
    bool ok = true;
    // Once one update fails `ok` stays false and the short circuit skips the remaining ones. Those
    // already run are not taken back here; the caller learns of it through the false result.
    const auto executa = [&](const QString& sql) { ok = ok && ExecutaSql(sql, &rede, false); };
    const nfe::Totais& tot = doc.total;
    executa(QStringLiteral("update ") + Cabecalho(tela) + QStringLiteral(" set ValorBCIcms=") + tot.vBC.textoSql() +
            QStringLiteral(", ValorIcms=") + tot.vICMS.textoSql() + QStringLiteral(", ValorBCIcmsST=") + tot.vBCST.textoSql() +
            QStringLiteral(", ValorIcmsST=") + tot.vST.textoSql() + QStringLiteral(" where numero=") +
            Aspas(tela.numeroDocumento) + QStringLiteral(" and empresa=") + Aspas(tela.empresa));
    for (int i = 0; i < doc.itens.size() && i < recnos.size(); ++i) {
        const nfe::Icms& c = doc.itens[i].icms;
        // The figures are stored according to what the line's code declares: a code that does not
        // state its own ICMS gets base and value 0, and one without substitution gets 0 in the ST
        // pair, even if the item holds other figures. Beyond the end of `sittribs`, value() gives
        // an empty code.
        const bool destaca = CodigoDestacaIcms(sittribs.value(i)), st = CodigoComSubstituicao(sittribs.value(i));
        executa(QStringLiteral("update ") + Detalhe(tela) + QStringLiteral(" set ValorBCIcms=") +
                (destaca ? c.vBC : Dinheiro()).textoSql() + QStringLiteral(", ValorIcms=") +
                (destaca ? c.vICMS : Dinheiro()).textoSql() + QStringLiteral(", ValorBCIcmsST=") +
                (st ? c.vBCST : Dinheiro()).textoSql() + QStringLiteral(", ValorIcmsST=") +
                (st ? c.vICMSST : Dinheiro()).textoSql() + QStringLiteral(" where recno=") + Aspas(recnos[i]));
    }
    return ok;
}


// ---- the steps both models run the same way ----------------------------------------------------

void MostraResposta(const TelaNfce& tela) {
    // Without a registered window the answer is simply not shown, which lets the issue run with no
    // screen.
    if (ServicosNfce.mostraResposta) ServicosNfce.mostraResposta(tela.resposta);
}

// Printing comes after the note's own steps and must not undo them, so a standard exception raised
// by the printer routine ends here, in the log. The caller gets no sign of it.
void Imprime(const TelaNfce& tela, bool previa) {
    if (!ServicosNfce.imprime) return;
    try {
        ServicosNfce.imprime(tela, previa);
    } catch (const std::exception& erro) {
        RegistraLog(NomeModelo(tela), QStringLiteral("erro ao imprimir ") +
                                          (tela.modelo == 55 ? QStringLiteral("NFE: ") : QStringLiteral("NFCE: ")) +
                                          QString::fromUtf8(erro.what()));
    }
}

// Passes the stored XML through a file in the notes' folder and reads it back. Each file object
// has its own block, so the write is flushed and closed before the read begins, and the file is
// removed at the end. When it cannot be opened for reading, `emitido.xml` keeps what it had, which
// is why Reimprime clears `emitido` first.
void CarregaXmlDoRegistro(TelaNfce& tela) {
    const QString arquivo = JuntaCaminho(PastaPrograma(), PastaNfe(), tela.registro.danfe + QStringLiteral(".xml"));
    QDir().mkpath(JuntaCaminho(PastaPrograma(), PastaNfe()));
    {
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly)) f.write(tela.registro.xmlx);
    }
    {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) tela.emitido.xml = f.readAll();
    }
    QFile::remove(arquivo);
}

// Rebuilds the issued document from the register alone, without contacting the authority. A
// consumer note whose XML says `tpEmis` 9, the offline contingency, is printed twice.
void Reimprime(TelaNfce& tela) {
    tela.emitido = DocumentoEmitido();
    CarregaXmlDoRegistro(tela);
    tela.emitido.carregado = true;
    tela.emitido.chave = SoNumeros(tela.registro.danfe.left(44));
    const bool offline = tela.modelo == 65 && tela.emitido.xml.contains("<tpEmis>9</tpEmis>");
    Imprime(tela, false);
    if (offline) Imprime(tela, false);
}

// A table that cannot be read is fetched once through the hook and read a second time. The second
// result is final, and without a hook the first failure is.
bool CarregaIbpt(const TelaNfce& tela, QList<LinhaIbpt>& tabela) {
    const QString uf = tela.emitUF.trimmed().toUpper();
    if (LeTabelaIbpt(ArquivoIbpt(uf), tabela)) return true;
    if (!AtualizarTabelaIbptGancho) return false;
    AtualizarTabelaIbptGancho(uf);
    return LeTabelaIbpt(ArquivoIbpt(uf), tabela);
}

namespace {
// The text begins with a blank and ends in a complete condition, so it can be put straight after a
// table name and extended with " and ...".
QString DoMovimento(const TelaNfce& tela) {
    return QStringLiteral(" where numero=") + Aspas(tela.numeroDocumento) + QStringLiteral(" and empresa=") +
           Aspas(tela.empresa);
}
// The null test is needed: in SQL a null `tipo` compared with 'R' is neither true nor false, and
// those lines would silently drop out. The parentheses keep the "or" together when callers append
// further conditions.
QString LinhasDoMovimento(const TelaNfce& tela) {
    return Detalhe(tela) + DoMovimento(tela) + QStringLiteral(" and (tipo is null or tipo<>'R')");
}
}  // namespace

// A series that is blank, zero or negative counts as 1; a stored 3 stays 3.
int SerieMovimento(const TelaNfce& tela) {
    return int(std::max<qint64>(
        1, TextoParaInteiro(ValorSql(QStringLiteral("select serie from ") + Cabecalho(tela) + DoMovimento(tela)))));
}

Dinheiro FreteCabecalho(const TelaNfce& tela) {
    // Always the sale's header, as the item calculation reads it.
    return DeTexto(ValorSql(QStringLiteral("select frete from venda where empresa=") + Aspas(tela.empresa) +
                            QStringLiteral(" and numero=") + Aspas(tela.numeroDocumento))
                       .replace(u'.', u','));
}

qint64 QuantasLinhas(const TelaNfce& tela) {
    return TextoParaInteiro(ValorSql(QStringLiteral("select count(*) from ") + LinhasDoMovimento(tela)));
}

// Spreads the header's freight, discount and surcharge over the movement's lines by value and keys
// the shares by the line's `recno`. When the three are zero the result is empty and the lines are
// not read, so a caller must take a missing `recno` as no share.
QHash<QString, PartesDaLinha> PartesDoCabecalho(const TelaNfce& tela, Dinheiro frete, Dinheiro desconto,
                                                Dinheiro acrescimo) {
    QHash<QString, PartesDaLinha> partes;
    if (frete == Dinheiro() && desconto == Dinheiro() && acrescimo == Dinheiro()) return partes;
    const std::optional<QList<LinhaRateio>> linhas = LinhasDoRateio(Detalhe(tela), tela.empresa, tela.numeroDocumento);
    // Without its lines the note would carry values its bases do not hold.
    if (!linhas) Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
    // The three lists run parallel to `linhas`, which is what lets the loop join them by index.
    // Dereferencing `linhas` here relies on Recusa not returning when it was empty.
    const QList<Dinheiro> fretes = RateiaPeloValor(frete, *linhas), descontos = RateiaPeloValor(desconto, *linhas),
                          acrescimos = RateiaPeloValor(acrescimo, *linhas);
    for (qsizetype i = 0; i < linhas->size(); ++i) partes.insert(linhas->at(i).recno, {fretes[i], descontos[i], acrescimos[i]});
    return partes;
}

// Replaces the document's ICMS totals with the sums of its items, so that the two cannot disagree.
// It has to run once the items are final, and the sums go in before the note's value is worked
// out, as that calculation reads the same totals.
void FechaTotais(nfe::Documento& d) {
    const nfe::IcmsDosItens itens = nfe::SomaIcmsDosItens(d);
    nfe::Totais& t = d.total;
    t.vBC = itens.vBC;
    t.vICMS = itens.vICMS;
    t.vBCST = itens.vBCST;
    t.vST = itens.vICMSST;
    bool importacao = false;
    for (const nfe::Item& it : d.itens) importacao = importacao || it.CFOP.trimmed().startsWith(u'3');
    // One item whose CFOP begins with 3, an entry from abroad, is enough to leave `vNF` as the
    // caller set it.
    if (!importacao) t.vNF = nfe::ValorTotalNota(t);
}

// Appends the movement's referenced documents to the note. The table is ensured before it is read,
// and a query that fails leaves the list as it was. A row that does not make up a reference is
// passed over without a message, so the list can be shorter than the table.
void Referencias(const TelaNfce& tela, nfe::Documento& d) {
    using campos::T;
    GaranteTabelaReferencias();
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select *from nfeconhecimento") + DoMovimento(tela)) || !q.ativo()) return;
    int n = 0;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        // The count is of rows read, those that yield no reference included; the 5000th passes and
        // the next one stops the issue.
        if (++n > 5000) Recusa(QStringLiteral("Quantidade máxima de ocorrências de NFref atingido."), QStringLiteral("Atenção!"));
        if (const std::optional<nfe::Referencia> r = ReferenciaDocumento(
                T(q, u"tipo"), T(q, u"chvacesso"), T(q, u"uf"), T(q, u"mesemis"), T(q, u"cnpj"), T(q, u"inscestadual"),
                T(q, u"modelo"), T(q, u"serie"), T(q, u"numeronf"), T(q, u"numecf"), T(q, u"numcoo")))
            d.ide.referencias.append(*r);
    }
}

// Makes the items' freight, insurance, discount and other charges add up exactly to the totals,
// field by field. A matching sum changes nothing but the rounding to cents, a small difference
// goes to the last item that has a value, and a larger one is spread anew in proportion to
// `vProd`. Items with `indTot` other than 1 do not count in the total and take no part.
void RateiaTotaisNosItens(nfe::Documento& d) {
    QList<nfe::Item*> itens;
    for (nfe::Item& it : d.itens)
        if (it.indTot == 1) itens << &it;
    if (itens.isEmpty()) return;
    // Each pair ties an item's field to its total through pointers to members, so one loop body
    // serves the four fields. A further field needs its pair here and nothing more.
    const std::pair<Dinheiro nfe::Item::*, Dinheiro nfe::Totais::*> campos[] = {
        {&nfe::Item::vFrete, &nfe::Totais::vFrete},
        {&nfe::Item::vSeg, &nfe::Totais::vSeg},
        {&nfe::Item::vDesc, &nfe::Totais::vDesc},
        {&nfe::Item::vOutro, &nfe::Totais::vOutro}};
    for (const auto& [doItem, doTotal] : campos) {
        // Both sides are rounded to cents before the comparison, otherwise a leftover below one
        // cent would count as a difference.
        const Dinheiro total = (d.total.*doTotal).arredondado(2);
        Dinheiro soma;
        nfe::Item* ultimo = nullptr;
        for (nfe::Item* it : itens) {
            it->*doItem = (it->*doItem).arredondado(2);
            soma += it->*doItem;
            if (it->*doItem != Dinheiro()) ultimo = it;
        }
        if (soma == total) continue;
        // A discount never exceeds its item's value, no value goes negative.
        const bool desconto = doItem == &nfe::Item::vDesc;
        if (ultimo) {
            // Accepted only for rounding leftovers: money is kept in ten-thousandths, so 100 units
            // are one cent and the limit is one cent per item. Three items of 3,33 against a total
            // of 10,00 leave 0,01, and the last becomes 3,34. The adjusted value may not go
            // negative, nor a discount exceed its item's `vProd`.
            const Dinheiro ajustado = ultimo->*doItem + (total - soma);
            if (ajustado >= Dinheiro() && (!desconto || ajustado <= ultimo->vProd) &&
                (total - soma).unidades() <= 100 * itens.size() && (soma - total).unidades() <= 100 * itens.size()) {
                ultimo->*doItem = ajustado;
                continue;
            }
        }
        // Spread by value, in cents; the items' own values give way to it.
        __int128 base = 0;
        // Cents multiplied by a value in ten-thousandths can exceed 64 bits, hence the wider type
        // for the sum and the product.
        for (const nfe::Item* it : itens) base += it->vProd.unidades();
        const qint64 centavos = total.unidades() / 100;
        qint64 dados = 0;
        for (qsizetype i = 0; i < itens.size(); ++i) {
            qint64 parte = 0;
            // The last item takes what is left, so the parts always close: 10,00 over three equal
            // products gives 3,33, 3,33 and 3,34. The divisions before it cut downwards. With
            // products worth zero in total there is no proportion to follow and the cents are
            // shared equally.
            if (i == itens.size() - 1)
                parte = centavos - dados;
            else if (base > 0)
                parte = qint64(__int128(centavos) * itens[i]->vProd.unidades() / base);
            else
                parte = centavos / qint64(itens.size());
            itens[i]->*doItem = Dinheiro::deUnidades(parte * 100);
            dados += parte;
        }
    }
}

namespace {
// Keeps the digits alone and drops entries that have none, so a row of blanks or punctuation does
// not count as an authorised party.
QStringList AutorizadosDaTela(const TelaNfce& tela) {
    QStringList l;
    for (const QString& a : tela.autorizadosXml)
        if (!SoNumeros(a).isEmpty()) l << SoNumeros(a);
    return l;
}

// One authorised document is enough. A consumer note may go without under the local setting of
// issuing at the end of the sale. Otherwise the person is told, the settings window opens when
// there is one, and FimAcao ends the action with no further message.
void ConfereAutorizados(const TelaNfce& tela) {
    if (!AutorizadosDaTela(tela).isEmpty()) return;
    if (tela.modelo == 65 && TemConfigLocal(QStringLiteral("emitirnfcefinalvenda"))) return;
    Mensagem(QStringLiteral("Deve ser identificado por CNPJ ou CPF uma entidade que poderá realizar o download do XML!"),
             QStringLiteral("Atenção!"));
    if (ServicosNfce.abreConfiguracaoAutorizados) ServicosNfce.abreConfiguracaoAutorizados();
    throw FimAcao{};
}
}  // namespace

// Tests again before filling the list, so a caller that skipped ConfereAntesDoNumero is held to
// the same rule. The documents are added to what `autXML` already has.
void Autorizados(const TelaNfce& tela, nfe::Documento& d) {
    ConfereAutorizados(tela);
    d.autXML << AutorizadosDaTela(tela);
}

// ---- checks before the number ----------------------------------------------------------------------

void ConfereTributosMisturados(const TelaNfce& tela) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select numero,codigo,tipo,empresa,ValorAcrescimo,ValorBCIcms,ValorIcms,ValorBCIcmsST,"
                                      "ValorIcmsST from ") +
                           LinhasDoMovimento(tela) + QStringLiteral(" order by ") + Ordem(tela));
    // One entry per line, true when at least one of the four figures is not null. A typed zero
    // counts as filled by hand, because null is what marks a figure left to the calculation. If
    // the query did not open, the list is empty.
    QList<bool> manuais;
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo())
            manuais << (!q.campo(u"ValorBCIcms").isNull() || !q.campo(u"ValorIcms").isNull() ||
                        !q.campo(u"ValorBCIcmsST").isNull() || !q.campo(u"ValorIcmsST").isNull());
    if (TributosMisturados(manuais) &&
        !Sim(UsuarioLogado + QStringLiteral(", existem itens que foram preenchidos tributos manualmente e outros itens serão "
                                            "calculados automaticamente. Recomendamos preencher todos os tributos dos itens "
                                            "manualmente ou deixar que o sistema calcule todos automaticamente, deseja "
                                            "continuar?"),
             QStringLiteral("Responda-me")))
        throw FimAcao{};
}

// Applies under the company-wide option alone. Null and blank codes count alike, and nothing but a
// definite Sim refuses: a lookup that could not answer lets the issue go on.
void ConferePisCofins(const TelaNfce& tela) {
    if (ConfigAtiva(QStringLiteral("nfeexigepiscofins")) &&
        ExisteLinha(QStringLiteral("select recno from ") + LinhasDoMovimento(tela) +
                    QStringLiteral(" and (piscst is null or piscst='' or cofcst is null or cofcst='')")) == Existencia::Sim)
        Recusa(UsuarioLogado + QStringLiteral(", existem lançamentos sem definição de código Pis ou cofins, foi configurado "
                                              "que não é possível emitir NFE sem esses códigos!"));
}

// The log entry is written after the yes, as the record that this user accepted the deadline. A no
// leaves through FimAcao before anything is logged.
void ConfirmaContingencia(const TelaNfce& tela) {
    if (!Sim(UsuarioLogado + QStringLiteral(", a forma de emissão fiscal está para [contingência] desta forma o prazo para "
                                            "posterior envio à sua secretaria estadual é de total responsabilidade do "
                                            "emitente, deseja continuar?"),
             QStringLiteral("Responda-me")))
        throw FimAcao{};
    RegistraLog(NomeModelo(tela), QStringLiteral("Usuário ") + UsuarioLogado +
                                      QStringLiteral(" Confirmou a utilização do modo Contingência para a nota de número [") +
                                      tela.numeroNF +
                                      QStringLiteral("], ciente que seu posterior envio a sua secretaria estadual de origem é "
                                                     "de sua inteira responsabilidade!"));
}

namespace {

// A value the note carries from a register or the movement, with the
// layout's rule for it: what the authority's schema would refuse after the
// number is refused here, naming the field and where it is fixed.
struct RegraCampo {
    QString nome;        // as the screens call it
    QString valor;       // as the note carries it
    QString padrao;      // the layout's rule, for the whole value
    QString exigencia;   // the same in words
    QString onde;        // where the person fixes it
    bool opcional = false;  // an empty value is not sent
};

// The layout's free text (TString) of `minimo` to `maximo` characters:
// no blank at either end, nothing above the Latin-1 letters.
QString TextoLeiaute(int minimo, int maximo) {
    if (maximo <= 1) return QStringLiteral("[!-\u00ff]");
    // First and last characters are matched apart so that neither can be a blank, and the middle
    // takes the remaining length: 2 to 60 gives {0,58} between the two ends. A minimum of 1 needs
    // a second alternative, since two ends cannot match a single character. The result may
    // therefore hold a top-level "|" and must be grouped by whoever anchors it.
    return QStringLiteral("[!-\u00ff][ -\u00ff]{%1,%2}[!-\u00ff]").arg(std::max(0, minimo - 2)).arg(maximo - 2) +
           (minimo <= 1 ? QStringLiteral("|[!-\u00ff]") : QString());
}
QString ExigenciaTexto(int minimo, int maximo) {
    return QStringLiteral("de %1 a %2 caracteres, sem espaço no começo ou no fim").arg(minimo).arg(maximo);
}
const QString UfsLeiaute = QStringLiteral(
    "AC|AL|AM|AP|BA|CE|DF|ES|GO|MA|MG|MS|MT|PA|PB|PE|PI|PR|RJ|RN|RO|RR|RS|SC|SE|SP|TO");

// An empty optional value passes because it is not sent; one that is filled is held to the rule
// like the others. A refusal does not come back to the caller.
void ConfereRegra(const RegraCampo& r) {
    if (r.opcional && r.valor.isEmpty()) return;
    // The group keeps the anchors around the whole rule. Without it "^" would bind to the first
    // alternative and "$" to the last, and "[0-9]{2,14}|ISENTO" would accept "12x".
    const QRegularExpression re(QStringLiteral("^(?:") + r.padrao + QStringLiteral(")$"));
    if (re.match(r.valor).hasMatch()) return;
    Recusa(UsuarioLogado + QStringLiteral(", o campo ") + r.nome +
           (r.valor.isEmpty() ? QStringLiteral(" está em branco") : QStringLiteral(" está [") + r.valor + u']') +
           QStringLiteral(" e a secretaria só aceita ") + r.exigencia + QStringLiteral(": corrija ") + r.onde +
           QStringLiteral(". Operação abortada!"));
}

// The issuer, the recipient, the series and the nature of operation as the
// note carries them.
void ConfereCadastros(const TelaNfce& tela) {
    const bool nfe = tela.modelo == 55;
    const QString empresa = QStringLiteral("no cadastro da empresa [") + tela.empresa.trimmed() + u']';
    const QString cidadeEmpresa =
        QStringLiteral("a cidade do cadastro da empresa [") + tela.empresa.trimmed() + QStringLiteral("] ou o código dela na tabela de cidades");
    // The NF-e pads the code with zeros on the left, so 1310100 is tested as 01310100. The NFC-e
    // takes the digits as they are and needs the eight typed.
    const QString cep = nfe ? QString::number(TextoParaInteiro(SoNumeros(tela.emitCEP))).rightJustified(8, u'0')
                            : SoNumeros(tela.emitCEP);
    // The list's order is the order in which the person hears of problems: the first rule that
    // fails stops the issue, and the next one appears on the following try.
    const QList<RegraCampo> emitente = {
        {QStringLiteral("CNPJ do emitente"), SoNumeros(tela.emitCNPJ).trimmed(), QStringLiteral("[0-9]{14}"),
         QStringLiteral("14 dígitos"), empresa},
        {QStringLiteral("inscrição estadual do emitente"),
         nfe ? DigitosOuIsento(tela.emitIE) : SoNumeros(tela.emitIE).trimmed(), QStringLiteral("[0-9]{2,14}|ISENTO"),
         QStringLiteral("de 2 a 14 dígitos ou ISENTO"), empresa},
        {QStringLiteral("razão social do emitente"), tela.emitRazao, TextoLeiaute(2, 60), ExigenciaTexto(2, 60), empresa},
        {QStringLiteral("endereço do emitente"), tela.emitLogradouro, TextoLeiaute(2, 60), ExigenciaTexto(2, 60), empresa},
        {QStringLiteral("número do endereço do emitente"), tela.emitNumero, TextoLeiaute(1, 60), ExigenciaTexto(1, 60), empresa},
        {QStringLiteral("bairro do emitente"), tela.emitBairro, TextoLeiaute(2, 60), ExigenciaTexto(2, 60), empresa},
        {QStringLiteral("cidade do emitente"), tela.emitCidade, TextoLeiaute(2, 60), ExigenciaTexto(2, 60), empresa},
        {QStringLiteral("código IBGE da cidade do emitente"), SoNumeros(tela.emitCodCidade), QStringLiteral("[0-9]{7}"),
         QStringLiteral("7 dígitos"), cidadeEmpresa},
        {QStringLiteral("UF do emitente"), tela.emitUF.trimmed().toUpper(), UfsLeiaute, QStringLiteral("a sigla de um estado"),
         empresa},
        {QStringLiteral("CEP do emitente"), cep, QStringLiteral("[0-9]{8}"), QStringLiteral("8 dígitos"), empresa},
        {QStringLiteral("telefone do emitente"), SoNumeros(tela.emitFone), QStringLiteral("[0-9]{6,14}"),
         QStringLiteral("de 6 a 14 dígitos"), empresa, true},
    };
    for (const RegraCampo& r : emitente) ConfereRegra(r);

    // These kinds of movement have a supplier as partner. Here it changes nothing but the register
    // named in the messages.
    const bool fornecedor = QStringLiteral("FR,DF,CP,EI,CC").split(u',').contains(Tipo2(tela));
    const QString nomeDestinatario =
        (tela.clienteFantasia.trimmed().isEmpty() ? tela.clienteBase : tela.clienteFantasia).trimmed();
    const QString destinatario = (fornecedor ? QStringLiteral("no cadastro do fornecedor [") : QStringLiteral("no cadastro do cliente [")) +
                                 nomeDestinatario + u']';
    const QString cnpj = SoNumeros(tela.clienteCnpj).trimmed(), cpf = SoNumeros(tela.clienteCpf).trimmed();
    const bool exterior = tela.clienteUf.trimmed().toUpper() == u"EX";
    // An NFC-e to an unidentified consumer carries no recipient; one with a
    // document carries the address only when there is one.
    const bool comDestinatario = nfe || !cnpj.isEmpty() || !cpf.isEmpty();
    const bool comEndereco = nfe || !tela.clienteEndereco.trimmed().isEmpty();
    // A recipient abroad has neither document tested. Elsewhere the CNPJ is tested when there is
    // one and the CPF otherwise, so an NF-e with both blank is refused as lacking the CPF.
    if (comDestinatario && !exterior) {
        if (!cnpj.isEmpty())
            ConfereRegra({QStringLiteral("CNPJ do destinatário"), cnpj, QStringLiteral("[0-9]{14}"), QStringLiteral("14 dígitos"),
                          destinatario});
        else
            ConfereRegra({QStringLiteral("CPF do destinatário"), cpf, QStringLiteral("[0-9]{11}"), QStringLiteral("11 dígitos"),
                          destinatario, !nfe});
    }
    if (comDestinatario && comEndereco) {
        // In the city code's hint, mid(3) drops the leading "no " of `destinatario`: "no cadastro
        // do cliente [X]" becomes "a cidade do cadastro do cliente [X]". A change to the start of
        // that text must keep those three characters.
        const QList<RegraCampo> endereco = {
            {QStringLiteral("endereço do destinatário"), tela.clienteEndereco, TextoLeiaute(2, 60), ExigenciaTexto(2, 60),
             destinatario},
            {QStringLiteral("número do endereço do destinatário"), tela.clienteNumero, TextoLeiaute(1, 60),
             ExigenciaTexto(1, 60), destinatario},
            {QStringLiteral("bairro do destinatário"), tela.clienteBairro, TextoLeiaute(2, 60), ExigenciaTexto(2, 60),
             destinatario},
            {QStringLiteral("cidade do destinatário"), tela.clienteCidade, TextoLeiaute(2, 60), ExigenciaTexto(2, 60),
             destinatario},
            {QStringLiteral("código IBGE da cidade do destinatário"), SoNumeros(tela.clienteCodigoCidade),
             QStringLiteral("[0-9]{7}"), QStringLiteral("7 dígitos"),
             QStringLiteral("a cidade do ") + destinatario.mid(3) + QStringLiteral(" ou o código dela na tabela de cidades")},
            {QStringLiteral("UF do destinatário"), tela.clienteUf.trimmed().toUpper(), UfsLeiaute + QStringLiteral("|EX"),
             QStringLiteral("a sigla de um estado (EX no exterior)"), destinatario},
            {QStringLiteral("telefone do destinatário"), SoNumeros(tela.clienteTelefone), QStringLiteral("[0-9]{6,14}"),
             QStringLiteral("de 6 a 14 dígitos"), destinatario, true},
        };
        for (const RegraCampo& r : endereco) ConfereRegra(r);
    }
    ConfereRegra({QStringLiteral("série da nota"), QString::number(SerieMovimento(tela)), QStringLiteral("0|[1-9][0-9]{0,2}"),
                  QStringLiteral("de 0 a 999"), QStringLiteral("a série do movimento (Ser NF) ou a da nota no cadastro da empresa")});
    // The NFC-e names a CFOP the table lacks "VENDA"; the NF-e takes the
    // table's text, which the layout requires.
    if (nfe) {
        // A CFOP missing from the table and one registered with a blank description both fail the
        // pattern, so a single message covers the two. A blank CFOP on the movement has its own.
        const QString natOp = ValorSql(QStringLiteral("select descricao from natureza where codigo=") + Aspas(tela.cfop));
        if (!QRegularExpression(QStringLiteral("^(?:") + TextoLeiaute(1, 60) + QStringLiteral(")$")).match(natOp).hasMatch())
            Recusa(UsuarioLogado +
                   (tela.cfop.trimmed().isEmpty()
                        ? QStringLiteral(", o movimento está sem natureza da operação (CFOP): informe-a no movimento. "
                                         "Operação abortada!")
                        : QStringLiteral(", a natureza da operação [") + tela.cfop.trimmed() +
                              QStringLiteral("] do movimento não está na tabela de Natureza da Operação com uma descrição de "
                                             "1 a 60 caracteres: cadastre-a lá ou escolha outra no movimento. Operação "
                                             "abortada!")));
    }
}

// The CFOP a line without its own takes: the movement's, else for a note of
// exit the settings' default sale CFOP ("CFOP padrão venda").  That default
// names the sale, not where it goes: an NF-e to another state or abroad
// takes its twin of that destination (5102 → 6102) when the table of
// natures of operation has it.
QString CfopDoMovimento(const TelaNfce& tela) {
    if (!tela.cfop.trimmed().isEmpty()) return tela.cfop.trimmed();
    // The default names a sale, so a movement that is not an exit goes back without one and
    // PreencheCfop decides what to say.
    if (TipoOperacaoNfe(tela.numeroDocumento) != 1) return {};
    const QString padrao = ValorSql(QStringLiteral("select caixacfopnfcecab from configgeral limit 1")).trimmed();
    if (tela.modelo != 55 || padrao.isEmpty()) return padrao;
    const QString digitos = SoNumeros(padrao).trimmed();
    const QString gemeo = CfopDoDestino(digitos, DestinoOperacao(tela.destIdDest, tela.clienteUf, tela.emitUF));
    if (gemeo == digitos) return padrao;
    // Codes may be stored with dots, so the comparison strips them while the result keeps the
    // table's own writing: a default of "5.102" is compared as 5102, its twin as 6102, and "6.102"
    // is returned if that is how the table has it. With no such row the default stands.
    const QString naTabela = ValorSql(QStringLiteral("select codigo from natureza where replace(codigo,'.','')=") +
                                      Aspas(gemeo) + QStringLiteral(" limit 1"))
                                 .trimmed();
    return naTabela.isEmpty() ? padrao : naTabela;
}

// Lines without a CFOP take the movement's (the settings' default when the
// movement has none).  The NF-e asks once a run, and the answer holds for
// the run's lines without being written onto them: a line keeps its blank,
// so that the movement's CFOP, corrected after a refusal, reaches it the
// next time (the sales screen hides the lines' CFOP column unless its option
// shows it, and a CFOP written there could be corrected nowhere else).  The
// NFC-e asks nothing.  The settings' default is written onto the movement
// alone, where the person sees and corrects it and its own save finds it.
void PreencheCfop(TelaNfce& tela) {
    using campos::T;
    // Cleared before the first check, so that a yes from an earlier run does not survive one that
    // is refused halfway.
    tela.cfopDoMovimentoNosItens = false;
    Consulta l(&Rede());
    AbreSql(l, Rede(), QStringLiteral("select codigo,descricao from ") + LinhasDoMovimento(tela) +
                           QStringLiteral(" and (natureza is null or trim(natureza)='') order by ") + Ordem(tela));
    const bool linhas = l.ativo() && !l.vazio();
    // Taken before the CFOP is worked out, because `tela.cfop` is filled at the end and the header
    // must be written only when it started out blank.
    const bool cabecalho = tela.cfop.trimmed().isEmpty();
    const QString cfop = CfopDoMovimento(tela);
    if (linhas) {
        l.primeiro();
        const QString codigo = T(l, u"codigo"), descricao = T(l, u"descricao");
        if (ConfigAtiva(QStringLiteral("cfopobrigatorionositens")))
            Recusa(UsuarioLogado + QStringLiteral(", informe CFOP do item \"") + descricao +
                   QStringLiteral("\" ou configure a opção \"Obrigatório preenchimento do CFOP dos itens nas movimentações "
                                  "pertinentes\". Operação abortada!"));
        if (cfop.isEmpty())
            Recusa(UsuarioLogado + QStringLiteral(", o item [") + codigo + QStringLiteral("] \"") + descricao +
                   QStringLiteral("\" está sem CFOP e o movimento está sem natureza da operação: informe o CFOP no item ou a "
                                  "natureza da operação no movimento") +
                   (TipoOperacaoNfe(tela.numeroDocumento) == 1
                        ? QStringLiteral(", ou o \"CFOP padrão venda\" na Configuração Global, aba \"Nota Fiscal eletrônica e "
                                         "Consumidor\"")
                        : QString()) +
                   QStringLiteral(". Operação abortada!"));
        if (tela.modelo == 55 &&
            !Sim(UsuarioLogado + QStringLiteral(", foi encontrado um item sem CFOP preenchido! Deseja usar o CFOP do movimento "
                                                "para todos os itens que não estão com CFOP preenchido ?"),
                 QStringLiteral("Responda-me")))
            Recusa(UsuarioLogado + QStringLiteral(", informe CFOP do item \"") + descricao + QStringLiteral("\". Operação abortada!"));
    }
    if (cabecalho && !cfop.isEmpty()) {
        Conexao& rede = Rede();
        // The condition on `natureza` repeats the blank test inside the database, so a CFOP stored
        // on the header in the meantime is not overwritten. `tela.cfop` changes after the update
        // has succeeded, never before.
        if (!ExecutaSql(QStringLiteral("update ") + Cabecalho(tela) + QStringLiteral(" set natureza=") + Aspas(cfop) +
                            QStringLiteral(" where recno=") + Aspas(tela.recno) +
                            QStringLiteral(" and (natureza is null or trim(natureza)='')"),
                        &rede, false))
            Recusa(UsuarioLogado + QStringLiteral(", não foi possível gravar o CFOP [") + cfop +
                   QStringLiteral("] no movimento: ") + rede.erro().mensagem + QStringLiteral(". Operação abortada!"));
        tela.cfop = cfop;
    }
    // Logged by the issue once the number is taken: here the note has none yet.
    if (linhas && tela.modelo == 55) tela.cfopDoMovimentoNosItens = true;
}

// Whether the NF-e goes to a final consumer of another state who pays no
// ICMS and owes the destination state's share (rule 694): not an entry, a
// complementary note or a Simples Nacional issuer's, nor abroad.
bool ExigePartilha(const TelaNfce& tela, int idDest) {
    const bool exterior = tela.clienteUf.trimmed().toUpper() == u"EX";
    // In the layout's terms, `idDest` 2 is an operation between states and `indIEDest` 9 a
    // recipient who is not an ICMS taxpayer. The conditions must hold together; one that fails
    // means no share is demanded.
    return idDest == 2 && tela.consumidorFinal && InscricaoDestinatario(tela.clienteInscricao, exterior).indIEDest == 9 &&
           TipoOperacaoNfe(tela.numeroDocumento) == 1 && tela.nota != NotaNfce::Complementar &&
           CrtPartilhaComDestino(tela.crt);
}

// The destination state's share of every line, worked out now for the
// recipient as registered: lines entered before the customer was chosen or
// corrected would carry another's.  A state without its internal rate
// cannot have its share.
void CalculaPartilhaDasLinhas(const TelaNfce& tela) {
    const QString uf = tela.clienteUf.trimmed().toUpper();
    // The state's internal rate is asked for before any line is touched: without a positive one no
    // line could have its share, and the message can name the one register to correct.
    const double interna = TextoParaFloat(ValorSql(QStringLiteral("select icmsvenda from estado where codigo=") + Aspas(uf)));
    if (interna <= 0)
        Recusa(UsuarioLogado + QStringLiteral(", a nota vai para um consumidor final de outro estado (") + uf +
               QStringLiteral(") que não paga ICMS, e a secretaria exige a partilha do ICMS com o estado de destino (694 - Não "
                              "informado o grupo de ICMS para a UF de destino), que se calcula pela alíquota interna do estado: "
                              "informe o \"Icms Venda\" de ") +
               uf + QStringLiteral(" na tabela de Estados. Operação abortada!"));
    Consulta l(&Rede());
    if (!AbreSql(l, Rede(), QStringLiteral("select recno from ") + LinhasDoMovimento(tela)) || !l.ativo())
        Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
    // Stops at the first line that cannot be worked out; the lines before it have already been
    // processed, and a new try runs over them again.
    for (l.primeiro(); !l.eof(); l.proximo())
        if (!CalcularDifalItem(Detalhe(tela), campos::T(l, u"recno"), tela.crt))
            Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
}

// The formulas' switch on with no formula of the line's own ICMS to apply:
// the items would be taxed by the rules, and a taxed line at rate 0 would
// go out without its ICMS, the switch having put the refusal of that rate
// aside.  Only the base and the value of the ICMS give a line its own ICMS:
// a row that holds the substitution's formulas alone (an older database's)
// leaves it at 0, and a row with one of the two leaves the value apart from
// its base.  No screen types a formula, so the way out is the switch.
void ConfereFormulasIcms(const TelaNfce& tela) {
    Consulta f(&Rede());
    if (!AbreSql(f, Rede(), QStringLiteral("select baseicms,valoricms from impostoformula where recno='1'")) || !f.ativo())
        Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
    const bool base = !f.vazio() && !campos::T(f, u"baseicms").trimmed().isEmpty();
    const bool valor = !f.vazio() && !campos::T(f, u"valoricms").trimmed().isEmpty();
    if (base && valor) return;
    // Names the missing half when one formula exists. With both missing it stays blank, since the
    // sentence already says that there is no formula.
    const QString falta = base    ? QStringLiteral(" (falta a fórmula do valor do ICMS)")
                          : valor ? QStringLiteral(" (falta a fórmula da base de cálculo do ICMS)")
                                  : QString();
    Recusa(UsuarioLogado + QStringLiteral(", a empresa [") + tela.empresa +
           QStringLiteral("] está com a opção \"Usar cálculo do ICMS personalizado por CFOP\" marcada, mas não há fórmula "
                          "de ICMS cadastrada") +
           falta +
           QStringLiteral(": sem fórmula, um item tributado com alíquota zero sairia com base e ICMS zerados. Desmarque a "
                          "opção no cadastro de empresas (Tabelas Gerais › Empresas), aba \"Fiscal\". Operação abortada!"));
}

// The installation's certificate, read once with the connection,
// against the issuer: the authority refuses a note signed by a certificate
// of another CNPJ root (213).  A certificate that did not open was told
// when the connection was made; the signature stops on it.
void ConfereCertificadoDoEmitente(const TelaNfce& tela) {
    const ConexaoNfce& con = ConexaoDaTela(tela);
    if (!con.certificadoOk || con.certificado.assinaPelo(tela.emitCNPJ)) return;
    const QString nome = con.certificado.nomeComum().isEmpty() ? con.certificado.titular() : con.certificado.nomeComum();
    Mensagem(UsuarioLogado + QStringLiteral(", o certificado digital da configuração (") + nome + QStringLiteral(") é do CNPJ ") +
                 con.certificado.cnpj() + QStringLiteral(", de outra empresa que a emitente [") + tela.empresa.trimmed() +
                 QStringLiteral("] (CNPJ ") + SoNumeros(tela.emitCNPJ).trimmed() +
                 QStringLiteral("): a secretaria rejeitaria a nota (213 - CNPJ-Base do Emitente difere do CNPJ-Base do "
                                "Certificado Digital), que só aceita a assinatura de um certificado da raiz do CNPJ da "
                                "emitente. Selecione o certificado da empresa na tela da nota, em Configurar › Configuração › "
                                "Certificado (\"Caminho do Certificado\" e \"Senha\"). Operação abortada!"),
             QStringLiteral("Atenção"));
    // The order is message, window, exception: the person first reads what is wrong, then lands
    // where it is corrected, and the issue ends with nothing more said. Without the hook the
    // message alone has to do.
    if (ServicosNfce.abreConfiguracaoCertificado) ServicosNfce.abreConfiguracaoCertificado();
    throw FimAcao{};
}

// A return (finNFe 4) cites the note it returns, a complementary note
// (finNFe 2) the note it completes: without a referenced document the
// authority refuses it (321, 254).  The key of the movement's own document
// ("Chave de Acesso" of the sales screen) is no reference: a return's is
// the customer's own note when the customer issued it; a key kept there is
// named, so that the person cites it where references are cited.
void ConfereReferenciaDaFinalidade(const TelaNfce& tela) {
    const bool complementar = tela.nota == NotaNfce::Complementar;
    if (tela.modelo != 55 || (!complementar && !tela.devolucao)) return;
    // A complementary note may cite its original through the key chosen on the screen, and 44
    // digits there settle the matter without reading the table.
    if (complementar && SoNumeros(tela.chaveComplementada).trimmed().size() == 44) return;
    // A throwaway document is filled by the same routine that fills references into a note, so a
    // row that would yield no reference does not count as one here either.
    nfe::Documento d;
    Referencias(tela, d);
    if (!d.ide.referencias.isEmpty()) return;
    // The sales screen's access key is the sale's header's.
    const QString chave = complementar || Cabecalho(tela) != u"venda"
                              ? QString()
                              : SoNumeros(ValorSql(QStringLiteral("select danfe from venda where recno=") + Aspas(tela.recno)))
                                    .trimmed();
    Mensagem(UsuarioLogado +
                 (complementar
                      ? QStringLiteral(", a nota complementar não cita a nota que complementa: a secretaria rejeitaria a nota "
                                       "(254 - NF-e complementar não possui NF referenciada). Escolha na lista a nota "
                                       "complementada, ou inclua a chave dela")
                      : QStringLiteral(", a nota de devolução (\"Devolução/Retorno\") não cita a nota devolvida: a secretaria "
                                       "rejeitaria a nota (321 - NF-e de devolução de mercadoria não possui documento fiscal "
                                       "referenciado). Inclua a nota devolvida (a chave de acesso dela)")) +
                 QStringLiteral(" na tela da nota, em Configurar › Dados › Documentos de Referência.") +
                 (chave.size() == 44 ? QStringLiteral(" A chave [") + chave +
                                           QStringLiteral("] gravada no movimento (\"Chave de Acesso\") é a do documento do "
                                                          "próprio movimento e não vai para a nota como referência: se é a da "
                                                          "nota devolvida, inclua-a lá.")
                                     : QString()) +
                 QStringLiteral(" Operação abortada!"),
             QStringLiteral("Atenção"));
    if (ServicosNfce.abreReferencias) ServicosNfce.abreReferencias();
    throw FimAcao{};
}

// The CSOSN of a line against what the note may carry (rules 383 and 600).
void ConfereCsosnDaLinha(const TelaNfce& tela, const QString& sittrib, const QString& cfop, const QString& item) {
    const QString s = sittrib.trimmed();
    // Four characters are the origin digit followed by a CSOSN: "0102" is tested as 102. A code of
    // another length, such as the three characters of origin plus CST, is not a matter for these
    // rules.
    if (s.size() != 4) return;
    // As the recipient's group will declare it: abroad counts for a company only.
    const bool exterior = !SoNumeros(tela.clienteCnpj).trimmed().isEmpty() && tela.clienteUf.trimmed().toUpper() == u"EX";
    // A consumer note always counts its recipient as a non-taxpayer, 9, whatever the register says
    // about the state registration.
    const int indIEDest = tela.modelo == 55 ? InscricaoDestinatario(tela.clienteInscricao, exterior).indIEDest : 9;
    if (const QString r = RecusaCsosn(s.mid(1), tela.modelo, indIEDest, TipoOperacaoNfe(tela.numeroDocumento), cfop, item);
        !r.isEmpty())
        Recusa(UsuarioLogado + r);
}

// Between taxpayers of two states the rate of a line's own ICMS is the
// interstate one the law sets by the two states and the goods' origin; a
// return repeats the rate of the operation it undoes.  A line that carries
// another (typed on the line, or worked out before the partner was chosen)
// would declare a wrong tax: refused before the number.  Lines of the
// Simples Nacional (CSOSN), codes that state no rate of their own (exempt,
// not taxed, ST charged before...), services, a note whose own ICMS the
// company's option leaves out, and a line without a rate whose ICMS the
// company's formulas work out (the rate they imply is theirs) are outside it.
void ConfereAliquotaInterestadual(const TelaNfce& tela, int idDest) {
    using campos::T;
    // Limited to an NF-e between two states whose recipient is a registered taxpayer, `indIEDest`
    // 1. Any other note leaves before a line is read.
    if (tela.modelo != 55 || idDest != 2 || InscricaoDestinatario(tela.clienteInscricao, false).indIEDest != 1) return;
    const QString ufEmpresa = tela.emitUF.trimmed().toUpper(), ufParceiro = tela.clienteUf.trimmed().toUpper();
    const QString prefixo = Tipo2(tela);
    const ContextoImpostoNfce contexto = ContextoImpostos(tela, FreteCabecalho(tela));
    static const QStringList comAliquota = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                            QStringLiteral("51"), QStringLiteral("70"), QStringLiteral("90")};
    Consulta l(&Rede());
    if (!AbreLinhas(tela, l)) Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
    for (l.primeiro(); !l.eof(); l.proximo()) {
        const QString codigo = T(l, u"codigo");
        // The formulas are left out on purpose: what is compared is the rate the line itself
        // carries. The service code is read from the product so that the calculation can recognise
        // a service, which is then passed over.
        LinhaImpostoNfce li = LinhaImposto(l, nullptr, Detalhe(tela));
        li.codigoServico = ValorSql(QStringLiteral("select codigoservico from estoque where codigo=") + Aspas(codigo) +
                                    QStringLiteral(" and empresa=") + Aspas(tela.empresa) + QStringLiteral(" limit 1"));
        const ImpostoItemNfce imp = CalculaImpostoItemNfce(li, contexto);
        // The rate the note states for the line is the line's own.
        if (imp.servico || !comAliquota.contains(imp.icms.CST) || imp.icms.pICMS <= Decimal10()) continue;
        // A line passes when no legal rate was found or when its rate equals it. The comparison is
        // made in decimals and not in doubles, so 12 typed equals 12 returned; a line at 18 where
        // 12 is expected is refused.
        const double lei = AliquotaInterestadualDoMovimento(prefixo, ufEmpresa, ufParceiro, imp.icms.orig);
        if (lei <= 0 || imp.icms.pICMS == Decimal10::deDouble(lei)) continue;
        // The operation whose rate the line takes, as the law reads it.
        const bool doParceiro = OperacaoVemDoParceiro(prefixo);
        // The goods' direction follows the operation and not the issuer: for an issuer in SP and a
        // partner in MG, an operation that comes from the partner reads "de MG para SP", the
        // opposite of a sale.
        const QString de = doParceiro ? ufParceiro : ufEmpresa, para = doParceiro ? ufEmpresa : ufParceiro;
        const bool fornecedor = QStringLiteral("FR,DF,CP,EI,CC").split(u',').contains(prefixo);
        const bool devolucao = prefixo == u"DV" || prefixo == u"DF" || prefixo == u"CD";
        const QString taxa = Decimal10::deDouble(lei).emDinheiro(2).texto(2);
        Recusa(UsuarioLogado + QStringLiteral(", o item [") + codigo + QStringLiteral("] \"") + T(l, u"descricao") +
               QStringLiteral("\" está com alíquota de ICMS de ") + imp.icms.pICMS.emDinheiro(4).texto(2) +
               QStringLiteral(" %, mas a nota é entre contribuintes do ICMS de estados diferentes (o ") +
               (fornecedor ? QStringLiteral("fornecedor") : QStringLiteral("cliente")) +
               QStringLiteral(" tem inscrição estadual), e entre eles a alíquota é a interestadual, que a lei fixa pelos dois "
                              "estados e pela origem da mercadoria: de ") +
               de + QStringLiteral(" para ") + para + QStringLiteral(", origem ") + QString::number(imp.icms.orig) +
               QStringLiteral(", ") + taxa + QStringLiteral(" %") +
               (devolucao ? QStringLiteral(" (a devolução repete a alíquota da operação que ela desfaz)") : QString()) +
               QStringLiteral(". Informe ") + taxa +
               QStringLiteral(" na coluna Icms do item no movimento, ou lance o item de novo com o ") +
               (fornecedor ? QStringLiteral("fornecedor") : QStringLiteral("cliente")) +
               QStringLiteral(" já escolhido; a origem é o primeiro dígito da situação tributária do produto [") + codigo +
               QStringLiteral("] no cadastro de estoque, aba \"2 - Fiscal\". A opção \"Lançar ICMS do produto da venda em "
                              "função do estado do cliente\" (Tabelas Gerais › Empresas, aba \"Fiscal\") não muda essa "
                              "alíquota, que entre contribuintes vale com a opção marcada ou não. Operação abortada!"));
    }
}

}  // namespace

// Gathers the refusals that can be found out before a fiscal number is spent; it either returns or
// leaves by exception at the first problem. The order matters: PreencheCfop may fill `tela.cfop`,
// which ConfereCadastros then looks up in the table and the line loop uses for lines without their
// own. Checks that need a single answer from the person come before the ones that walk the lines.
void ConfereAntesDoNumero(TelaNfce& tela) {
    using campos::T;
    if (tela.formaEmissao != 0 && tela.motivoContingencia.trimmed().isEmpty())
        Recusa(UsuarioLogado + QStringLiteral(", para contingência é necessário preencher o motivo, data e hora que entrou "
                                              "em contingência. Operação abortada!"));
    ConfereAutorizados(tela);
    const QString responsavel = FaltaResponsavelTecnico(ConexaoDaTela(tela).config, tela.emitUF);
    if (!responsavel.isEmpty()) {
        Mensagem(UsuarioLogado + responsavel, QStringLiteral("Atenção"));
        if (ServicosNfce.abreConfiguracaoResponsavel) ServicosNfce.abreConfiguracaoResponsavel();
        throw FimAcao{};
    }
    ConfereCertificadoDoEmitente(tela);
    ConfereReferenciaDaFinalidade(tela);
    PreencheCfop(tela);
    ConfereCadastros(tela);
    // Where the goods go, as the note will say it: an NFC-e stays in the state.
    const bool nfe = tela.modelo == 55;
    const int idDest = nfe ? DestinoOperacao(tela.destIdDest, tela.clienteUf, tela.emitUF) : 1;
    const bool partilha = nfe && ExigePartilha(tela, idDest);
    // Has to come before the lines are opened below: the loop tests `vbcufdest`, and a query
    // opened earlier would still show the share as it was before this calculation.
    if (partilha) CalculaPartilhaDasLinhas(tela);
    bool combustivelNoEmitente = false;
    // The lines' own refusals of the item routine, which runs after the number.
    const Dinheiro descontoTotal = DescontoTotalMovimento(tela);
    // Built once for the whole loop, since its settings and header values are the same for each
    // line and every lookup costs a query.
    const ContextoImpostoNfce contexto = ContextoImpostos(tela, FreteCabecalho(tela));
    // The company's own formulas and the option that leaves the own ICMS out
    // put the rate aside: the note's ICMS is theirs.  The formulas' switch is
    // the company's column, as the issue reads it.
    const bool formulas = ConfigAtiva(QStringLiteral("usarformulapersonalizadaicm"), tela.empresa);
    if (formulas) ConfereFormulasIcms(tela);
    const bool icmsPorRegra = !formulas && !contexto.destacarIcmsNormal;
    // The sales screen's lines show their CFOP under this option only.
    const bool colunaCfopVisivel = ConfigAtiva(QStringLiteral("UsoNaturezaProduto"));
    Consulta l(&Rede());
    if (AbreLinhas(tela, l))
        for (l.primeiro(); !l.eof(); l.proximo()) {
            const QString codigo = T(l, u"codigo"), descricao = T(l, u"descricao"), sittrib = T(l, u"sittrib");
            // A discount may stand on the header or on the lines, not on both: 5,00 in the total
            // together with 1,00 on one line is refused at that line.
            if (descontoTotal > Dinheiro() && D(l, u"vldesconto") > Dinheiro())
                Recusa(UsuarioLogado + QStringLiteral(", quando houver desconto ele deve ser informado no item ou no total da "
                                                      "nota nao pode ser lançado nas 2 situações. Operação abortada!"));
            if (sittrib.isEmpty())
                Recusa(UsuarioLogado + QStringLiteral(", Verifique o item de código interno [") + codigo +
                       QStringLiteral("] ele está sem o código tributário! Operação abortada!"));
            // A line whose product is not in the company's stock register skips the NCM and CEST
            // rules, and its service code stays blank, which makes the trial calculation treat it
            // as goods.
            Consulta p(&Rede());
            const bool temProduto = AbreSql(p, Rede(), QStringLiteral("select ncm,tipoproduto,CEST,codigoservico,codigocnae from "
                                                                      "estoque where codigo=") +
                                                           Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(tela.empresa)) &&
                                    p.ativo() && !p.vazio();
            const QString onde = QStringLiteral("no cadastro de estoque do produto [") + codigo +
                                 QStringLiteral("], aba \"2 - Fiscal\"");
            if (temProduto) {
                const QString tipoProduto = T(p, u"tipoproduto");
                ConfereTamanhoNcm(tela, codigo, SoNumeros(T(p, u"ncm")).trimmed(),
                                  tipoProduto == u"Serviço" || tipoProduto == u"Locação");
                ConfereRegra({QStringLiteral("CEST do item [") + codigo + QStringLiteral("] \"") + descricao + u'"',
                              SoNumeros(T(p, u"CEST")), QStringLiteral("[0-9]{7}"), QStringLiteral("7 dígitos"), onde, true});
            }
            ConfereRegra({QStringLiteral("código de barras (GTIN) do item [") + codigo + QStringLiteral("] \"") + descricao + u'"',
                          GtinDaLinha(tela, T(l, u"codigofornecedor"), codigo),
                          QStringLiteral("SEM GTIN|[0-9]{8}|[0-9]{12,14}"), QStringLiteral("um GTIN de 8, 12, 13 ou 14 dígitos"),
                          QStringLiteral("o código de barras (Cód Fáb / N.Série) do item no movimento e no cadastro de estoque")});
            const QString natureza = T(l, u"natureza");
            const QString cfop = CfopDoItem(natureza, tela.cfop);
            // After CfopDoItem has chosen between line and movement, four characters must remain
            // and the first must be a group that exists: 1 to 3 for entries, 5 to 7 for exits. So
            // 5102 passes and 4102 does not.
            if (cfop.size() != 4 || !QStringLiteral("123567").contains(cfop.at(0)))
                Recusa(UsuarioLogado + QStringLiteral(", o item [") + codigo + QStringLiteral("] \"") + descricao +
                       QStringLiteral("\" está com o CFOP [") +
                       (natureza.trimmed().isEmpty() ? tela.cfop.trimmed() : natureza.trimmed()) +
                       QStringLiteral("], que não existe: informe no item ou no movimento um CFOP de 4 dígitos (por exemplo "
                                      "5102). Operação abortada!"));
            const QString item = u'[' + codigo + QStringLiteral("] \"") + descricao + u'"';
            if (const QString r = RecusaCfopDoDestino(cfop, idDest, tela.modelo, !natureza.trimmed().isEmpty(), item,
                                                      tela.clienteUf, colunaCfopVisivel);
                !r.isEmpty())
                Recusa(UsuarioLogado + r);
            // A fuel item inside the state is consumed in the issuer's state (its UFCons).
            combustivelNoEmitente = combustivelNoEmitente || (idDest == 1 && CfopCombustivel(int(TextoParaInteiro(cfop))));
            // The item's taxes as the note will take them: their refusals
            // (the regime's code, the PIS and COFINS default codes) now.
            LinhaImpostoNfce li = LinhaImposto(l, nullptr, Detalhe(tela));
            // The service code comes before the calculation because `imp.servico`, which exempts
            // the line from the ICMS checks further down, depends on it.
            if (temProduto) li.codigoServico = T(p, u"codigoservico");
            // A trial run: of its result just the refusal and the service mark are used, and no
            // figure is stored. It is made without the formulas, whose presence was tested before
            // the loop.
            const ImpostoItemNfce imp = CalculaImpostoItemNfce(li, contexto);
            if (!imp.recusa.isEmpty()) Recusa(UsuarioLogado + imp.recusa);
            // A code that declares the ICMS charged, at no rate: the note would
            // say "taxed" and charge nothing.
            if (icmsPorRegra && !imp.servico && CstCobraIcmsProprio(sittrib) && li.icms <= Decimal10()) {
                const QString chave = sittrib.trimmed().size() >= 4 ? QStringLiteral("Cobrar ICMS Simples Nacional")
                                                                    : QStringLiteral("Cobrar ICMS");
                Recusa(UsuarioLogado + QStringLiteral(", o item [") + codigo + QStringLiteral("] \"") + descricao +
                       QStringLiteral("\" tem a situação tributária [") + sittrib.trimmed() +
                       QStringLiteral("], que declara o ICMS tributado, mas está com alíquota de ICMS zero: a nota sairia "
                                      "dizendo tributado sem cobrar o imposto. No cadastro de estoque, aba \"2 - Fiscal\", "
                                      "marque \"") +
                       chave + QStringLiteral("\" do produto [") + codigo +
                       QStringLiteral("] e informe o ICMS %; no movimento, informe também essa alíquota na coluna Icms do item. "
                                      "Operação abortada!"));
            }
            ConfereCsosnDaLinha(tela, sittrib, cfop, item);
            // Reaches the taxed lines alone: services, codes that do not charge their own ICMS and
            // CFOPs outside the share are let through. A base of zero for the destination state
            // means that the calculation made before the loop found no share for this line.
            if (partilha && !imp.servico && CstCobraIcmsProprio(sittrib) && !CfopSemPartilha(cfop) &&
                D(l, u"vbcufdest") <= Dinheiro())
                Recusa(UsuarioLogado + QStringLiteral(", a nota vai para um consumidor final de outro estado (") +
                       tela.clienteUf.trimmed().toUpper() +
                       QStringLiteral(") que não paga ICMS, e a secretaria exige em cada item tributado a partilha do ICMS com o "
                                      "estado de destino (694 - Não informado o grupo de ICMS para a UF de destino), que não se "
                                      "calcula para o item ") +
                       item +
                       QStringLiteral(": confira no cadastro do cliente a UF, o CPF ou CNPJ, a inscrição estadual e \"Contribuinte "
                                      "que paga ICMS\" (sem inscrição estadual ninguém é contribuinte), e a alíquota de ICMS do "
                                      "item. Operação abortada!"));
        }
    // Placed after the loop because it needs `combustivelNoEmitente`, which is known once the
    // lines have been walked: one fuel item is enough to set it.
    if (nfe)
        if (const QString r = RecusaDestinoDosEstados(idDest, tela.consumidorFinal ? 1 : 0, tela.emitUF, tela.clienteUf,
                                                      combustivelNoEmitente);
            !r.isEmpty())
            Recusa(UsuarioLogado + r);
    // Opens the lines a second time, now with the simpler refusals out of the way. The volume is
    // then read just for its own refusal of a blank quantity, and the value is discarded.
    ConfereAliquotaInterestadual(tela, idDest);
    (void)LeVolume(tela);
}

// Read from the movement's header each time and not from the screen's model. The database's
// decimal point is turned into the comma the conversion expects: 5.00 goes in as 5,00.
Dinheiro DescontoTotalMovimento(const TelaNfce& tela) {
    return DeTexto(ValorSql(QStringLiteral("select descontototal from ") + Cabecalho(tela) + QStringLiteral(" where numero=") +
                            Aspas(tela.numeroDocumento) + QStringLiteral(" and empresa=") + Aspas(tela.empresa))
                       .replace(u'.', u','));
}

// Informs and nothing else: the number must already be in `tela.numeroNF`, and the reservation it
// speaks of is not made here.
void AvisaNumeroReservado(const TelaNfce& tela) {
    Mensagem(UsuarioLogado + QStringLiteral(", a ") + (tela.modelo == 55 ? QStringLiteral("NF-e") : QStringLiteral("NFC-e")) +
                 QStringLiteral(" número ") + tela.numeroNF + QStringLiteral(" ficou reservada para o movimento ") +
                 tela.numeroDocumento +
                 QStringLiteral(": corrija o que foi apontado e gere a nota de novo, o mesmo número será usado."),
             QStringLiteral("Atenção"));
}

// ---- items ----------------------------------------------------------------------------------------

bool AbreLinhas(const TelaNfce& tela, Consulta& l) {
    // The column list has to hold what LinhaImposto and the loops over the lines read, so a new
    // field there needs its column here as well. The result says whether the query opened: a
    // movement without lines still gives true, and the callers' loops then run zero times.
    AbreSql(l, Rede(),
            QStringLiteral("select numero,codigo,codigofornecedor,descricao,qtde,unidade,PrecoVenda,valorfrete,tipo,"
                           "despesaaduaneira,valorimportacao,total,natureza,icms,ipi,sittrib,desconto,acrescimo,vldesconto,"
                           "detalhada,ReducaoBase,reducaoicmssubstituicao,IcmsSubstituicao,mva,vlipi,ipicst,empresa,recno,"
                           "piscst,tipodecalculopis,pisvbc,pisppis,pisvpis,pisvaliqprod,tipodecalculopisst,pisstvbc,pisstppis,"
                           "pisstvaliqprod,pisstvpis,tipodecalculocofins,cofcst,iss,xped,nitemped,vbcufdest,pfcpufdest,"
                           "picmsufdest,picmsinter,picmsinterPart,vfcpufdest,vicmsufdest,vicmsufremet,cofvbc,cofpcofins,"
                           "cofvcofins,cofvaliqprod,tipodecalculocofinsst,cofstvbc,cofstpcofins,cofstvcofins,cofstvaliqprod,"
                           "lote,ValorAcrescimo,ValorBCIcms,ValorIcms,ValorBCIcmsST,ValorIcmsST,userAltBaseReg from ") +
                LinhasDoMovimento(tela) + QStringLiteral(" order by ") + Ordem(tela));
    return l.ativo();
}

ContextoImpostoNfce ContextoImpostos(const TelaNfce& tela, Dinheiro freteCabecalho) {
    ContextoImpostoNfce k;
    k.modelo = tela.modelo;
    k.crt = RegimeDoCrt(tela.crt);
    k.tipoMovimento = Tipo2(tela);
    k.clienteComCpf = !tela.clienteCpf.trimmed().isEmpty();
    const QString atividades = ValorSql(QStringLiteral("select atividadenfeipibaseicms from configgeral limit 1"));
    // The setting is one text in which the recipient's activity is searched for. The blank test
    // before it is essential, because contains() finds an empty text in any text and each
    // recipient without an activity would be taken as listed.
    k.atividadeBaseIpi = !tela.atividadeDestinatario.trimmed().isEmpty() &&
                         atividades.contains(tela.atividadeDestinatario.trimmed(), Qt::CaseInsensitive);
    const QString pais = tela.clientePais.trimmed().toUpper();
    // A blank country counts as Brazil; only a filled one with another name makes the recipient
    // foreign.
    k.estrangeiro = !pais.isEmpty() && pais != u"BRASIL";
    k.freteCabecalho = freteCabecalho;
    k.baseComIpi = ConfigAtiva(QStringLiteral("NfeBaseCalculocomIpi"), tela.empresa);
    k.baseComFrete = ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), tela.empresa);
    k.baseComAcrescimo = ConfigAtiva(QStringLiteral("nfebasecalculocomacrescimo"), tela.empresa);
    k.calcularIcmsRetido = ConfigAtiva(QStringLiteral("CalcularIcmsRetido"), tela.empresa);
    k.destacarIcmsNormal = ConfigAtiva(QStringLiteral("nfedestacaricmsnormal"), tela.empresa);
    // The two default codes are read from the shared ValoresBusca straight after the lookup, at
    // positions 1 and 2 in the order of the column list, before another lookup can replace them.
    BuscaValor(QStringLiteral("configgeral"), &Rede(), QString(), QString(), QStringLiteral("cstpis,cstcofins"));
    k.cstPisPadrao = ValoresBusca[1];
    k.cstCofinsPadrao = ValoresBusca[2];
    k.importacaoAlternativa = ConfigAtiva(QStringLiteral("nfecalcimportacaoalternativo"), tela.empresa);
    // The sum of the lines and the import value serve this alternative calculation alone, so the
    // extra query is spared otherwise and both fields keep their defaults.
    if (k.importacaoAlternativa) {
        k.somaTotaisLinhas = DeTexto(ValorSql(QStringLiteral("select sum(total) from ") + Detalhe(tela) +
                                              QStringLiteral(" where empresa=") + Aspas(tela.empresa) +
                                              QStringLiteral(" and numero=") + Aspas(tela.numeroDocumento))
                                         .replace(u'.', u','));
        k.valorImportacao = DeTexto(tela.valorImportacao);
    }
    return k;
}

// The left join keeps a product whose ANP code has no row in the table of descriptions: the code
// still goes out, with a blank description. When the product itself is not found, the state of
// consumption is the one field filled. The description is cut at 95 characters, the layout's
// limit.
nfe::Combustivel CombustivelDoItem(const TelaNfce& tela, const QString& codigo, const QString& ufConsumo) {
    using campos::T;
    Consulta anp(&Rede());
    AbreSql(anp, Rede(), QStringLiteral("select codigoanp,pisanp.descricao from estoque left join pisanp on "
                                        "pisanp.codigo=estoque.codigoanp where estoque.empresa=") +
                             Aspas(tela.empresa) + QStringLiteral(" and estoque.codigo=") + Aspas(codigo));
    nfe::Combustivel comb;
    if (anp.ativo() && !anp.vazio()) {
        comb.cProdANP = TextoParaInteiro(T(anp, u"codigoanp"));
        comb.descANP = T(anp, u"descricao").left(95);
    }
    comb.UFCons = ufConsumo.trimmed().toUpper();
    return comb;
}

// The code goes out under the option of the note's own model, and a first pass of GtinDoItem, with
// no serial assumed, weeds out those that would give "SEM GTIN" anyway. ConfereAntesDoNumero tests
// the very text this returns.
QString GtinDaLinha(const TelaNfce& tela, const QString& fornecedor, const QString& codigo) {
    const bool envia = ConfigAtiva(tela.modelo == 55 ? QStringLiteral("nfeenviarcodfornecedor")
                                                     : QStringLiteral("nfceenviarcodfornecedor"));
    // Only a code that would go out is looked up among the purchases' serials.
    if (GtinDoItem(fornecedor, false, envia) == u"SEM GTIN") return QStringLiteral("SEM GTIN");
    QString sql = QStringLiteral("select recno from seriecp where codigobarra=") + Aspas(fornecedor) +
                  QStringLiteral(" and codigo=") + Aspas(codigo);
    if (!tela.empresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(tela.empresa);
    // A code found among the purchases' serials is flagged to GtinDoItem as one. The comparison is
    // with Nao, so a lookup that could not answer also counts as found.
    return GtinDoItem(fornecedor, ExisteLinha(sql) != Existencia::Nao, envia);
}

// Entries take their serials from `seriecp` and the other movements from `serievn`; a customer's
// return, DV, is an entry. Serials A1 and B2 give "Seriais: A1 | B2", and no serial gives an empty
// text without the heading.
QString SeriaisDoItem(const TelaNfce& tela, const QString& codigo) {
    const bool entrada = QStringLiteral("CP,DV,EI,CC").split(u',').contains(Tipo2(tela));
    Consulta sq(&Rede());
    AbreSql(sq, Rede(), QStringLiteral("SELECT codigobarra from ") + (entrada ? QStringLiteral("seriecp") : QStringLiteral("serievn")) +
                            QStringLiteral(" where codigo=") + Aspas(codigo) + QStringLiteral(" and numero=") +
                            Aspas(tela.numeroDocumento) + QStringLiteral(" and empresa=") + Aspas(tela.empresa));
    QString seriais;
    if (sq.ativo())
        for (sq.primeiro(); !sq.eof(); sq.proximo())
            seriais += (seriais.isEmpty() ? QStringLiteral("Seriais: ") : QStringLiteral(" | ")) + campos::T(sq, u"codigobarra");
    return seriais;
}

QString ComLote(const TelaNfce& tela, const QString& xProd, const QString& codigo, const QString& lote) {
    // Adds a small two-line table with the lot and its expiry date below the product's text. A
    // blank lot, or one with no row in `validade`, leaves the text as it was. The lot is cut to
    // ten characters and aligned to the right under its heading, so "L7" gets eight blanks before
    // it.
    const auto acrescenta = [&]() -> QString {
        if (lote.isEmpty()) return xProd;
        QString sql = QStringLiteral("select * from validade where lote=") + Aspas(lote) + QStringLiteral(" and codigo=") +
                      Aspas(codigo);
        if (!tela.empresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(tela.empresa);
        Consulta v(&Rede());
        if (!AbreSql(v, Rede(), sql) || !v.ativo() || v.vazio()) return xProd;
        return xProd + (xProd.isEmpty() ? QString() : QStringLiteral("\r")) + QStringLiteral("Lote        |  DtVal\r") +
               QStringLiteral("%1").arg(lote.left(10), 10) + QStringLiteral(" | ") +
               v.campo(u"validade").comoData().toString(QStringLiteral("dd/MM/yyyy"));
    };
    // The layout's limit; a product without any text is named by its code.
    const QString r = acrescenta().left(120);
    return r.trimmed().isEmpty() ? codigo : r;
}

namespace {
// Cents with a half going to the even cent.
Dinheiro CentavosPar(Dinheiro v) {
    // Money is held in ten-thousandths, so dividing by 100 gives the cents and leaves the rest:
    // 1,2350 is 123 cents and 50, and the odd cent goes up to 1,24; 1,2250 is 122 cents and 50,
    // and the even cent stays at 1,22. The sign is set aside first, so negative values round the
    // same way as positive ones.
    const qint64 u = v.unidades(), sinal = u < 0 ? -1 : 1, a = u * sinal;
    qint64 centavos = a / 100;
    const qint64 resto = a % 100;
    if (resto > 50 || (resto == 50 && centavos % 2 == 1)) ++centavos;
    return Dinheiro::deUnidades(sinal * centavos * 100);
}
}  // namespace

// Estimates an item's taxes from the first table row with its code and kind, 1 for a service and 0
// for goods. The shares are also added to `somas`, which keeps growing from item to item and is
// the caller's to start at zero. No value means that the code was blank or not found, which is
// different from a tax of zero.
std::optional<Dinheiro> EstimaTributosItem(const QList<LinhaIbpt>& tabela, const QString& ncm, bool servico,
                                           Dinheiro total, TributosAproximados& somas) {
    if (ncm.trimmed().isEmpty()) return std::nullopt;
    for (const LinhaIbpt& t : tabela) {
        if (t.codigo.trimmed() != ncm.trimmed() || t.tipo != (servico ? 1 : 0)) continue;
        Dinheiro tributo;
        // Each share is rounded to cents before it is added to both sums, so the items' taxes and
        // the totals by sphere agree to the cent. On 100,00, rates of 18 and 13,45 give 18,00 and
        // 13,45, in all 31,45. A rate of zero or below adds nothing.
        const auto parte = [&](double taxa, Dinheiro& esfera) {
            if (taxa <= 0) return;
            const Dinheiro v = CentavosPar(total.percentual(Decimal10::deDouble(taxa), 4));
            tributo += v;
            esfera += v;
        };
        parte(t.estadual, somas.estadual);
        parte(t.nacional, somas.nacional);
        parte(t.importado, somas.importado);
        return tributo;
    }
    return std::nullopt;
}

QString TextoTributosAproximados(const TributosAproximados& s) {
    return QStringLiteral("Valor Aproximado dos Tributos R$ : ") + s.importado.texto(2) +
           QStringLiteral(" Federal importação ") + s.nacional.texto(2) + QStringLiteral(" Federal Nacional ") +
           s.estadual.texto(2) + QStringLiteral(" Estadual  Fonte: IBPT");
}

// Decides what happens when EstimaTributosItem found no row. Consumer notes issued at the counter,
// at the end of the sale or in a batch cannot stop for a question, so the case is logged and the
// issue goes on. Otherwise the person chooses, and a no ends the action.
void AceitaSemTributos(const TelaNfce& tela, bool servico, const QString& descricao) {
    const QString tipoCodigo = servico ? QStringLiteral("NBS") : QStringLiteral("NCM");
    if (tela.modelo == 65 && (ModuloBalcao() || TemConfigLocal(QStringLiteral("emitirnfcefinalvenda")) || tela.enviandoLote)) {
        RegistraLog(QStringLiteral("NFC"), QStringLiteral("O movimento ") + tela.numeroDocumento + QStringLiteral(" empresa [") +
                                               tela.empresa + QStringLiteral("] Número da nota fiscal ") + tela.numeroNF +
                                               QStringLiteral(" teve item com o código ") + tipoCodigo +
                                               QStringLiteral(" não encontrado na tabela de NCM para o item ") + descricao);
        return;
    }
    if (!Sim(QStringLiteral("Não foi encontrado o código ") + tipoCodigo + QStringLiteral(" válido para o item \"") + descricao +
                 QStringLiteral("\" no cadastro de estoque. Deseja continuar?"),
             QStringLiteral("Responda-me")))
        throw FimAcao{};
}

void ConfereTamanhoNcm(const TelaNfce& tela, const QString& codigo, const QString& ncm, bool servico) {
    // The layout takes 2 or 8 digits in both models: a 9-digit NCM would be
    // refused by the authority's schema once the note is numbered.
    const qsizetype n = ncm.size();
    // A service passes with any length. For goods a blank code has length 0 and is refused like
    // one of the wrong size.
    if (servico || n == 2 || n == 8) return;
    Recusa(UsuarioLogado + QStringLiteral(", Verifique o item de código interno [") + codigo +
           QStringLiteral("] ele está com o tamanho do código NCM diferente do permitido(2 ou 8) ou em branco,") +
           ConselhosNcm());
}

// The counter belongs to the caller and is raised here, so the additions are numbered through the
// whole note: starting from 0, the first imported item gets 1 and the second 2. The product's own
// manufacturer comes before the one typed on the screen; the rest of the declaration is the same
// for each item.
nfe::DeclaracaoImportacao DeclaracaoDoItem(const TelaNfce& tela, const QString& fabricanteProduto, Dinheiro vldesconto,
                                           int& adicoes) {
    nfe::DeclaracaoImportacao di;
    di.nDI = tela.declaracaoNumero;
    di.dDI = TextoParaData(tela.declaracaoData);
    di.xLocDesemb = tela.declaracaoLocal;
    di.UFDesemb = tela.declaracaoUf.trimmed().toUpper();
    di.dDesemb = TextoParaData(tela.declaracaoDataDesembaraco);
    di.cExportador = tela.declaracaoCodigoExportador;
    nfe::AdicaoImportacao a;
    a.nAdicao = a.nSeqAdic = ++adicoes;
    a.cFabricante = fabricanteProduto.trimmed().isEmpty() ? tela.codigoFabricante : fabricanteProduto.trimmed();
    a.vDescDI = vldesconto;
    di.adicoes = {a};
    return di;
}

// The blank code is refused with a message of its own. After that the decision is the hook's:
// false ends the action with nothing said here. Movements of kind FR are not put to it, and
// without a hook the line passes.
void ConfereCodigoTributario(const TelaNfce& tela, const Consulta& l, int tpNF, const QString& cfop) {
    using campos::T;
    const QString codigo = T(l, u"codigo"), sittrib = T(l, u"sittrib");
    if (sittrib.isEmpty())
        Recusa(UsuarioLogado + QStringLiteral(", Verifique o item de código interno [") + codigo +
               QStringLiteral("] ele está sem o código tributário! Operação abortada!"));
    if (ServicosNfce.validarCodigoTributario && Tipo2(tela) != u"FR" &&
        !ServicosNfce.validarCodigoTributario(T(l, u"icms"), T(l, u"IcmsSubstituicao"), QString::number(tpNF), cfop, codigo,
                                              sittrib, T(l, u"mva")))
        throw FimAcao{};
}

// No group is produced for an item without IPI, which keeps it out of the XML. The code is brought
// to two digits, so "5" becomes "05"; with no digits at all the group keeps its default code.
std::optional<nfe::Ipi> GrupoIpi(const ImpostoItemNfce& imp, const LinhaImpostoNfce& li) {
    if (!imp.temIpi) return std::nullopt;
    nfe::Ipi ipi;
    const QString cst = SoNumeros(li.ipicst).trimmed();
    if (!cst.isEmpty()) ipi.CST = cst.rightJustified(2, u'0').left(2);
    ipi.vBC = imp.vBCIpi;
    ipi.pIPI = imp.pIPI;
    ipi.vIPI = imp.vIPI;
    return ipi;
}

// ---- totals, transport, signature, answer -----------------------------------------------------------

QString ObservacaoNota(const TelaNfce& tela, const nfe::Documento& d) {
    // With the option off the note carries the screen's text, and neither the credit sentence nor
    // the header's update below takes place.
    if (!ConfigAtiva(QStringLiteral("nfeobservacaopadrao"), tela.empresa)) return tela.observacao.join(QStringLiteral("\r\n"));
    const QString obs =
        ValorSql(QStringLiteral("select observacao from ") + Cabecalho(tela) + QStringLiteral(" where recno=") + Aspas(tela.recno));
    const QString frase = QStringLiteral("Documento emitido por ME ou EPP optante pelo simples nacional,");
    // The sentence serves as the mark that the text was already added, so a second issue does not
    // append it again. The header's text is then returned as it stands, the credit figures in it
    // included.
    if (obs.contains(frase)) return obs;
    // The credit the note grants is the one its items carry (vCredICMSSN,
    // each as the XML writes it, at the first item's pCredSN): a note with no
    // credit (CSOSN 102 and the like, LC 123/2006 art. 23) says none.
    Dinheiro credito;
    Decimal10 aliquota;
    // Each credit is rounded on its own before it is summed, as the XML rounds it: 1,25 and 0,50
    // give 1,75. Items without credit are skipped, so the rate stated is that of the first item
    // that grants one.
    for (const nfe::Item& it : d.itens) {
        const Dinheiro c = it.icms.vCredICMSSN.arredondado(2);
        if (c <= Dinheiro()) continue;
        credito += c;
        if (aliquota == Decimal10()) aliquota = it.icms.pCredSN;
    }
    QString corpo = QStringLiteral("Documento emitido por ME ou EPP optante pelo simples nacional, não gera direito a "
                                   "crédito fiscal de IPI.");
    if (credito > Dinheiro())
        corpo += QStringLiteral(" Permite o aproveitamento de crédito de icms no valor de R$") + credito.texto(2) +
                 QStringLiteral(" correspondente a aliquota de ") + aliquota.texto(2) +
                 QStringLiteral("% nos termos do artigo 23 da lei complementar nº 123, de 2006");
    const QString texto = obs.trimmed().isEmpty() ? corpo : obs + QStringLiteral("\n\r") + corpo;
    // Shown by the executor; the note carries the text either way, and the
    // next emission adds it to the header again.
    (void)ExecutaSql(QStringLiteral("update ") + Cabecalho(tela) + QStringLiteral(" set observacao=") + Aspas(texto) +
                     QStringLiteral(" where recno=") + Aspas(tela.recno));
    return texto;
}

// Reads the transport data from the workstation's local database, not from the shared one. A blank
// quantity stops both models: the consumer note is simply refused, while the NF-e takes the person
// to the transport window. Past that point the query is known to be open, since otherwise the
// quantity would have been blank.
nfe::Volume LeVolume(const TelaNfce& tela) {
    using campos::T;
    Consulta t(&FormProceda->ZelvarLocal);
    AbreSql(t, FormProceda->ZelvarLocal, QStringLiteral("select * from ") + TabelaDadosNf);
    nfe::Volume v;
    v.nVol = t.ativo() ? T(t, u"TransNumero") : QString();
    const QString qtde = t.ativo() ? T(t, u"TransQtde").trimmed() : QString();
    if (qtde.isEmpty()) {
        if (tela.modelo == 65) Recusa(QStringLiteral("Campo TRANSQTDE vazio."), QStringLiteral("Atenção!"));
        Mensagem(QStringLiteral("O campo quantidade está vazio na aba de dados da transportadora !"), QStringLiteral("Atenção!"));
        if (ServicosNfce.abreTransporte) ServicosNfce.abreTransporte();
        throw FimAcao{};
    }
    // A text without a comma has its point taken as the decimal separator, and the layout's whole
    // number is reached by cutting the fraction: "2.5" is read as 2,5 and goes out as 2.
    v.qVol = qint64(TextoParaFloat(qtde.contains(u',') ? qtde : QString(qtde).replace(u'.', u',')));
    v.esp = T(t, u"TransEspecie");
    v.marca = T(t, u"TransMarca");
    v.pesoL = Decimal10::deDouble(PesoTransporte(T(t, u"TransPesoLiquido")));
    v.pesoB = Decimal10::deDouble(PesoTransporte(T(t, u"TransPesoBruto")));
    return v;
}

// Fills `emitido` with a document that can be shown but not sent: the XML is neither signed nor
// checked against the schema, and it is marked as loaded at once.
void CarregaPrevia(TelaNfce& tela, const nfe::Documento& doc) {
    tela.emitido = DocumentoEmitido();
    tela.emitido.documento = doc;
    tela.emitido.chave = nfe::ChaveDocumento(doc);
    tela.emitido.xml = nfe::GeraXmlNfe(doc);
    tela.emitido.carregado = true;
}

// Starts from a blank `emitido`, so that the answer or XML of an earlier try cannot be taken for
// this one's. Key and signature come from the same document, and the signature points to the Id
// made from that key; the document must not change afterwards. ValidaDocumento comes next, and it
// is that step which marks the result as loaded.
void AssinaDocumento(TelaNfce& tela, const nfe::Documento& doc) {
    ConexaoNfce& con = ConexaoDaTela(tela);
    DocumentoEmitido& em = tela.emitido;
    em = DocumentoEmitido();
    em.documento = doc;
    em.chave = nfe::ChaveDocumento(doc);
    // Leaves without a message because a certificate that did not open was already reported when
    // the connection was made.
    if (!con.certificadoOk) throw FimAcao{};
    const ResultadoAssinatura a = AssinaXml(nfe::GeraXmlNfe(doc), con.certificado, IdNfe(em.chave));
    if (!a.ok) {
        RegistraLog(NomeModelo(tela) + QStringLiteral(" - Erro"), a.erro);
        Recusa(a.erro);
    }
    em.digestValue = a.digestValue;
    em.xml = a.xml;
}

// Checks the signed XML in `emitido`, so AssinaDocumento must have run before. `carregado` becomes
// true on success alone, since a refusal does not return.
void ValidaDocumento(TelaNfce& tela) {
    const ConfiguracaoSchemas schemas = ConfiguraSchemas(TelaDoModelo(tela));
    const ResultadoValidacao v = ValidaXml(tela.emitido.xml, JuntaCaminho(schemas.pasta, QStringLiteral("nfe_v4.00.xsd")));
    if (!v.valido) {
        // The log keeps the validator's own words for whoever supports the
        // shop; the person reads which field and what is wrong with it.
        RegistraLog(NomeModelo(tela) + QStringLiteral(" - Erro"),
                    QStringLiteral("Erro ao tentar gerar nota: ") + v.erros.join(u'\n'));
        Recusa(UsuarioLogado + QStringLiteral(", aconteceu erro(s) na tentativa de gerar a nota: \r\n") +
               TraduzErrosSchema(v.erros).join(QStringLiteral("\r\n")));
    }
    tela.emitido.carregado = true;
}

// The authority's answers by which the use of the note is denied, as opposed to a rejection that
// can be corrected and sent again under the same number.
bool UsoDenegado(int cStat) { return cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302; }

// Does nothing unless the authority's answer is a denial and the movement has a register row. Then
// it marks the row, asks whether the sale stays, hands the movement to the cancelling routine, and
// marks and rereads the row.
void TrataDenegada(TelaNfce& tela) {
    if (!UsoDenegado(tela.emitido.cStat())) return;
    tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, TipoDanfe(tela));
    if (!tela.registro.existe()) return;
    // Shown by the executor; the same mark is written again after the
    // cancellation below.
    (void)ExecutaSql(QStringLiteral("update danfe set autorizacao=") + Aspas(QStringLiteral("Denegada")) +
                     QStringLiteral(" where recno=") + Aspas(tela.registro.recno));
    tela.registro.autorizacao = QStringLiteral("Denegada");
    // The choice goes into the screen's model before the cancelling routine is called, because
    // that routine receives the same model. The two flags are opposites and must be set together.
    tela.manterNota = Sim(UsuarioLogado + QStringLiteral(", Nota Fiscal Denegada será cancelada. Manter a venda para reemitir "
                                                         "Nota Fiscal ?"),
                          QStringLiteral("Responda-me"));
    tela.apagarNota = !tela.manterNota;
    // Kept apart because the cancelling routine can change `tela`, the loaded register included;
    // the second mark and the rereading must still reach this row.
    const QString recno = tela.registro.recno;
    // A denied note is not cancelled at the authority: the routine only gives
    // the movement up or keeps it, and tells the user itself what went wrong.
    (void)CancelarNotaFiscalNFE(tela, tela.registro.numero, tela.registro.empresa);
    // Shown by the executor; the register is reread below, so the screen shows
    // the mark as it stands.
    (void)ExecutaSql(QStringLiteral("update danfe set autorizacao=") + Aspas(QStringLiteral("Denegada")) +
                     QStringLiteral(" where recno = ") + Aspas(recno));
    tela.registro = LeRegistroPorRecno(recno);
}

}  // namespace emissao

}  // namespace fiscal
