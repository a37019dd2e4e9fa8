/*
 * Builds and runs the SQL behind two parts of the invoice screens: the documents a note cites and
 * its transport data. References go into `nfeconhecimento` on the network connection; the insert
 * functions first make sure that table is there, then hand matching lists of columns and values to
 * one common insert. Transport figures are worked out from the movement's detail lines, the stock
 * table and the carrier register, and written to the workstation's own table by updates that carry
 * no where clause. No result is cached between calls, so a panel sees a change once it runs its
 * query again.
 */
#include "fiscal/ReferenciasTransporte.h"
#include "fiscal/NotaFiscal.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"

#include <QRegularExpression>

namespace fiscal {

namespace {

// Fetched from the form at each call instead of being kept, so FormProceda must exist before any
// function here that touches the network database runs.
Conexao& Rede() { return FormProceda->ZelvarRede; }

using campos::T;

// The text is tested before it is rewritten, so a refused field keeps what the user typed.
// Separators are dropped and the digits joined: with a width of 3, "7" becomes "007" and "1/2"
// becomes "012".
bool Formata(QString& texto, int largura) {
    if (!TiraNumeros(texto).isEmpty()) return false;
    texto = ZerosEsquerda(TextoParaInteiro(SoNumeros(texto)), largura);
    return true;
}

// Columns and values are paired by position, and nothing checks that both lists have the same
// length or order. Values are quoted here, while column names go into the statement as they are
// and so must be fixed names from the code.
bool Insere(const QStringList& colunas, const QStringList& valores) {
    QStringList q;
    for (const QString& v : valores) q << Aspas(v);
    return ExecutaSql(QStringLiteral("insert into nfeconhecimento (") + colunas.join(u',') + QStringLiteral(") values (") +
                      q.join(u',') + u')');
}

}  // namespace

bool FormataSerieReferencia(QString& texto) { return Formata(texto, 3); }
bool FormataNumeroReferencia(QString& texto) { return Formata(texto, 9); }
QString MensagemFormatoReferencia() { return QStringLiteral(", erro na formatação do campo, é permitido apenas números!"); }

void GaranteTabelaReferencias() {
    // The probe reads at most one row, enough to learn whether the table answers. The
    // restructuring hook may be unset; then nothing is created and the statement that follows
    // meets a missing table.
    if (!TabelaExiste(Rede(), QStringLiteral("select recno from nfeconhecimento limit 0,1")) && ReestruturaTabelaGancho)
        ReestruturaTabelaGancho(QStringLiteral("nfeconhecimento"));
}

// Looks for a duplicate first by key, then by note number, and inserts if neither lookup objects.
// With both fields blank no lookup runs and the row goes straight to the insert.
bool IncluirReferencia(bool telaNfce, const QString& numero, const QString& empresa, const ReferenciaNota& r) {
    GaranteTabelaReferencias();
    const QString chave = r.chave.trimmed();
    const QString nf = r.numeronf.trimmed();
    // An empty condition widens both lookups below to the whole company, as the NFC-e screen
    // needs; the NF-e screen narrows them to its own movement.
    const QString doMovimento = telaNfce ? QString() : QStringLiteral(" and numero=") + Aspas(numero);
    bool duplicado = false;
    // Anything other than a definite Nao counts as a duplicate, so a lookup without a clear answer
    // blocks the insert instead of letting a second copy in.
    if (!chave.isEmpty())
        duplicado = ExisteLinha(QStringLiteral("select recno from nfeconhecimento where empresa=") + Aspas(empresa) +
                                doMovimento + QStringLiteral(" and chvacesso=") + Aspas(chave)) != Existencia::Nao;
    // On the NF-e screen the number decides only when there is no key: a new key with number
    // "000000123" passes even if the movement already cites that number. The NFC-e screen refuses
    // it, because there a repeated number is enough.
    if (!duplicado && !nf.isEmpty() && (telaNfce || chave.isEmpty()))
        duplicado = ExisteLinha(QStringLiteral("select recno from nfeconhecimento where empresa=") + Aspas(empresa) +
                                doMovimento + QStringLiteral(" and numeronf=") + Aspas(nf)) != Existencia::Nao;
    if (duplicado) {
        Mensagem(UsuarioLogado + (telaNfce ? QStringLiteral(", Este registro já foi inserido!")
                                           : QStringLiteral(", Este registro já foi inserido, verifique na lista em tela!")),
                 QStringLiteral("Atenção"));
        return false;
    }
    return Insere({QStringLiteral("numero"), QStringLiteral("empresa"), QStringLiteral("tipo"), QStringLiteral("chvacesso"),
                   QStringLiteral("serie"), QStringLiteral("numeronf"), QStringLiteral("modelo"), QStringLiteral("uf"),
                   QStringLiteral("mesemis"), QStringLiteral("cnpj")},
                  {numero, empresa, r.tipo, r.chave, r.serie, r.numeronf, r.modelo, r.uf, r.mesemis, r.cnpj});
}

// No duplicate lookup is made here, unlike in IncluirReferencia. The model is cut to its two-digit
// code, so "04 - NF de Produtor" is stored as "04", and `aamm` goes into the `mesemis` column.
// When `isento` is set, whatever was typed in `ie` is ignored.
bool IncluirReferenciaProdutor(const QString& numero, const QString& empresa, const ReferenciaProdutor& r) {
    GaranteTabelaReferencias();
    return Insere({QStringLiteral("empresa"), QStringLiteral("numero"), QStringLiteral("tipo"), QStringLiteral("serie"),
                   QStringLiteral("numeronf"), QStringLiteral("modelo"), QStringLiteral("uf"), QStringLiteral("mesemis"),
                   QStringLiteral("inscestadual"), QStringLiteral("cnpj")},
                  {empresa, numero, QStringLiteral("Produtor"), r.serie, r.numeronf, r.modelo.left(2), r.uf, r.aamm,
                   r.isento ? QStringLiteral("ISENTO") : r.ie, SoNumeros(r.cnpj).trimmed()});
}

// The coupon number must land in `numcoo`, since a filled `numcoo` is what VisaoInicialReferencias
// takes as the sign that a movement cites coupons.
bool IncluirCupomManual(const QString& numero, const QString& empresa, const QString& modelo, const QString& ecf,
                        const QString& coo) {
    GaranteTabelaReferencias();
    return Insere({QStringLiteral("empresa"), QStringLiteral("numero"), QStringLiteral("modelo"), QStringLiteral("numecf"),
                   QStringLiteral("tipo"), QStringLiteral("numcoo")},
                  {empresa, numero, modelo, ecf, QStringLiteral("Cupom"), coo});
}

// Turns each sale found into one coupon reference and returns how many inserts succeeded. A failed
// insert is left out of the count but does not stop the loop; 0 means either that no sale matched
// or that the query could not be opened.
int IncluirCuponsPeriodo(const QString& numero, const QString& empresa, const QString& modelo, const QDate& inicio,
                         const QDate& fim) {
    GaranteTabelaReferencias();
    Consulta vendas(&Rede());
    // Both ends of the period are included. The null and empty tests keep out sales without a
    // coupon, which would otherwise become references with no number.
    QString sql = QStringLiteral("select cupomfiscal from venda where data>=") +
                  Aspas(inicio.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" and data<=") +
                  Aspas(fim.toString(QStringLiteral("yyyy-MM-dd"))) +
                  QStringLiteral(" and tipo='1' and cupomfiscal is not null and cupomfiscal<>''");
    // With a blank company the sales of all companies are taken, while the references are still
    // written under the blank company received.
    if (!empresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(empresa);
    if (!AbreSql(vendas, Rede(), sql) || !vendas.ativo()) return 0;
    int n = 0;
    // The sale's `cupomfiscal` becomes the COO, and the ECF is fixed at "001" for the whole
    // period; a coupon from another ECF has to be entered by hand.
    for (vendas.primeiro(); !vendas.eof(); vendas.proximo())
        if (IncluirCupomManual(numero, empresa, modelo, QStringLiteral("001"), T(vendas, u"cupomfiscal"))) ++n;
    return n;
}

// The view chooses the columns, not the rows: the filter is the movement and company in all three
// cases. A view name that matches neither of the first two gets the notes columns. `recno` comes
// along in each list because ExcluirReferencia needs it.
QString SqlListaReferencias(const QString& visao, const QString& numero, const QString& empresa) {
    QString colunas;
    if (visao == u"Notas Fiscais de Produtor")
        colunas = QStringLiteral("recno,tipo,serie as `Série`,numeronf as NF,modelo as Modelo,uf as UF,"
                                 "mesemis as `Ano_Mês_Emissão`,cnpj as CNPJ,inscestadual as Insc_Estadual");
    else if (visao == u"Cupons Fiscais Vinculado")
        colunas = QStringLiteral("recno,tipo as Tipo,modelo as Modelo,numecf as ECF,numcoo as COO");
    else
        colunas = QStringLiteral("recno,Tipo,chvacesso as Chave,serie as `série`,numero as `Número`,modelo,uf as UF,"
                                 "mesemis as `Mês_Ano_Emissão`,cnpj as CNPJ");
    return QStringLiteral("select ") + colunas + QStringLiteral(" from nfeconhecimento where numero=") + Aspas(numero) +
           QStringLiteral(" and empresa=") + Aspas(empresa);
}

QString VisaoInicialReferencias(const QString& numero, const QString& empresa) {
    GaranteTabelaReferencias();
    // Here a definite Sim is required, the opposite leaning from the duplicate check: if the
    // lookup fails, the list simply opens in the notes view.
    const bool cupons = ExisteLinha(QStringLiteral("select recno from nfeconhecimento where numero=") + Aspas(numero) +
                                    QStringLiteral(" and empresa=") + Aspas(empresa) +
                                    QStringLiteral(" and numcoo is not null and numcoo<>''")) == Existencia::Sim;
    return cupons ? QStringLiteral("Cupons Fiscais Vinculado") : QStringLiteral("Notas e Conhecimentos Fiscais");
}

// The blank test comes before the question, so the user is never asked to confirm a delete when no
// row is selected.
bool ExcluirReferencia(const QString& recno) {
    if (recno.trimmed().isEmpty()) return false;
    if (!Pergunta(QStringLiteral(" ") + UsuarioLogado + QStringLiteral(", deseja realmente excluir"))) return false;
    return ExecutaSql(QStringLiteral("delete from nfeconhecimento where recno=") + Aspas(recno));
}

std::pair<QString, QString> PeriodoCuponsInicial() {
    const QString hoje = DataServidor();
    // Dropping the first three characters removes the day and its slash and leaves "mm/yyyy", to
    // which "01/" is prefixed. This relies on the server date coming as "dd/mm/yyyy".
    return {QStringLiteral("01/") + hoje.mid(3), hoje};
}

void AbreDocumentosReferenciaveis(NotaFiscal& nota) {
    // The sort gives the latest first because `notafiscal` is stored padded to eight digits, so
    // text order and number order agree.
    AbreSql(nota.Danfe, Rede(),
            QStringLiteral("select * from danfe where tiponfcnfe=") + Aspas(nota.tipoDocumento()) +
                QStringLiteral(" order by notafiscal desc limit 50"));
    // The hook is called even when the query did not open, so the screen refreshes its list in
    // either case.
    if (nota.ganchos.listaAtualizada) nota.ganchos.listaAtualizada();
}

QString SqlLinhasImportacao(const QString& tabelaDetalhe, const QString& numero, const QString& empresa,
                            const QString& ordem) {
    // The table name cannot be quoted as a value, so it is chosen from two fixed names; anything
    // but "osdet" reads the sales lines.
    const QString detalhe = tabelaDetalhe == u"osdet" ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    // The order is a column name of the screen, never typed: anything else sorts by code.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString por = nome.match(ordem.trimmed()).hasMatch() ? ordem.trimmed() : QStringLiteral("codigo");
    // The null test is needed because in SQL a null `tipo` compared with 'R' is not true, and
    // ordinary lines without a type would vanish from the list.
    return QStringLiteral("select codigofornecedor,descricao,vldesconto from ") + detalhe +
           QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa) +
           QStringLiteral(" and (tipo is null or tipo<>'R') order by ") + por;
}

// ---- transport ---------------------------------------------------------------------------

TransporteMovimento CalculaTransporteMovimento(const QString& tabelaDetalhe, const QString& numero,
                                               const QString& empresa) {
    // The left join keeps lines whose product is not in stock, and a null `idestoque` marks them.
    // If the query cannot be opened the result is all zeros, the same as for a movement without
    // lines.
    TransporteMovimento t;
    const QString detalhe = tabelaDetalhe == u"osdet" ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    Consulta linhas(&Rede());
    if (!AbreSql(linhas, Rede(),
                 QStringLiteral("select d.codigo,d.qtde,e.recno as idestoque,e.peso,e.pesoliquido from ") + detalhe +
                     QStringLiteral(" d left join estoque e on e.empresa=d.empresa and e.codigo=d.codigo where d.numero=") +
                     Aspas(numero) + QStringLiteral(" and d.empresa=") + Aspas(empresa) +
                     QStringLiteral(" and (d.tipo is null or d.tipo<>'R')")) ||
        !linhas.ativo())
        return t;
    // Take 3 units weighing 2.5 gross and 2 net, plus 1.5 units of an unregistered product: gross
    // is 7.5 + 1.5 = 9, net stays at 6, because the missing product adds nothing to it, and the
    // quantity is 4.5, cut to 4.
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const double qtde = linhas.campo(u"qtde").comoReal();
        if (!linhas.campo(u"idestoque").isNull()) {
            t.pesoBruto += qtde * linhas.campo(u"peso").comoReal();
            t.pesoLiquido += qtde * linhas.campo(u"pesoliquido").comoReal();
        } else {
            t.pesoBruto += qtde;
        }
        t.quantidade += qtde;
    }
    // Cut after the sum, not per line, so that fractions of several lines can still add up to a
    // whole unit.
    t.quantidade = TruncaCasas(0, t.quantidade);
    return t;
}

bool GravaTransporteMovimento(const TransporteMovimento& t) {
    return ExecutaSqlLocal(QStringLiteral("update ") + TabelaDadosNf + QStringLiteral(" set transqtde=") +
                           Aspas(FloatSql(t.quantidade)) + QStringLiteral(", transpesobruto=") +
                           Aspas(FloatSql(t.pesoBruto)) + QStringLiteral(", TransPesoLiquido=") +
                           Aspas(FloatSql(t.pesoLiquido)));
}

double FreteDasLinhas(const QString& tabelaDetalhe, const QString& numero, const QString& empresa) {
    const QString detalhe = tabelaDetalhe == u"osdet" ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    // Lines with no company count too, unlike in the weights; the parentheses keep that "or" from
    // overriding the movement filter. The decimal point of the database's sum is turned into a
    // comma before the text is parsed.
    return TextoParaFloat(ValorSql(QStringLiteral("select sum(valorfrete) from ") + detalhe + QStringLiteral(" where Numero=") +
                                   Aspas(numero) + QStringLiteral(" and (tipo is null or tipo<>'R') and (empresa=") +
                                   Aspas(empresa) + QStringLiteral(" or empresa is null)"))
                              .replace(u'.', u','));
}

// The fields come from the row the query stands on after opening, so carriers sharing a name are
// not told apart. Quantity, weights and freight payer are not in the update and stay as they were.
bool EscolheTransportadora(const QString& nome) {
    Consulta t(&Rede());
    if (!AbreSql(t, Rede(), QStringLiteral("select * from transpor where upper(Nome)=upper(") + Aspas(nome) + u')') ||
        !t.ativo() || t.vazio())
        return false;
    return ExecutaSqlLocal(QStringLiteral("update ") + TabelaDadosNf + QStringLiteral(" set TransNome=") + Aspas(T(t, u"nome")) +
                           QStringLiteral(", TransEnd=") + Aspas(T(t, u"endereco")) + QStringLiteral(", TransMun=") +
                           Aspas(T(t, u"municipio")) + QStringLiteral(", Placa=") + Aspas(Maiusculo(T(t, u"placa"))) +
                           QStringLiteral(", UF1=") + Aspas(T(t, u"uf")) + QStringLiteral(", UF2=") + Aspas(T(t, u"uf2")) +
                           QStringLiteral(", TransCGC=") + Aspas(T(t, u"cnpj")) + QStringLiteral(", TransInsc=") +
                           Aspas(T(t, u"inscricaoestadual")));
}

bool LimpaTransportadora() {
    Consulta d(&FormProceda->ZelvarLocal);
    // The quantity is read first and written back in SQL form, so clearing the carrier does not
    // lose it; if it cannot be read, "0" is written. Species, number and brand are cleared as
    // well, although EscolheTransportadora never fills them.
    QString qtde = QStringLiteral("0");
    if (AbreSql(d, FormProceda->ZelvarLocal, QStringLiteral("select transqtde from ") + TabelaDadosNf) && d.ativo() &&
        !d.vazio())
        qtde = FloatSql(TextoParaFloat(T(d, u"transqtde")));
    return ExecutaSqlLocal(QStringLiteral("update ") + TabelaDadosNf +
                           QStringLiteral(" set Placa='', Uf1='', Uf2='', TransNome='', TransMun='', TransInsc='', "
                                          "TransCgc='', TransEspecie='', TransNumero='', TransMarca='', TransEnd='', "
                                          "TransQtde=") +
                           Aspas(qtde));
}

// Any value other than "1", blank included, is stored as "0", so the column receives no third
// value from here.
bool DefineFretePorConta(const QString& valor) {
    return ExecutaSqlLocal(QStringLiteral("update ") + TabelaDadosNf + QStringLiteral(" set Frete=") +
                           Aspas(valor == u"1" ? QStringLiteral("1") : QStringLiteral("0")));
}

void AbrirCadastroTransportadoras() {
    const QString classe = QStringLiteral("TTabelasAdmin");
    // The form is reached by its class name and entry name alone, so both texts must match what
    // the form registry knows.
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("EditarTransportadora"), {}, false});
}

}  // namespace fiscal
