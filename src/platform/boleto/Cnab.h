#pragma once
// The banks' remittance and return files in the CNAB layouts (240 or 400
// characters a record, each record ending in CR LF), written and read
// through layout tables kept as data: for each record kind, the fields with
// their position, length, picture and the value they carry.
//
// The 240 layout is FEBRABAN's, with each bank's own positions for its
// nosso número; the 400 layouts are the banks' own.  Amounts travel as
// whole cents in their fields and are read back the same way.

#include "platform/boleto/Bancos.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// One field of a record.  `picture` '9': digits, right-aligned with zeros;
// 'N': digits that must fill the field exactly (a code the bank matches
// digit for digit, which zeros in front would change); 'X': text,
// left-aligned with blanks, upper case without accents.
// `fonte`: the name of the value it carries, or "=" + a fixed text.
struct CampoCnab {
    QString registro;  // record kind ("header", "P", "detalhe", ...)
    QString campo;
    int posicao = 0;   // first position, from 1
    int tamanho = 0;
    char picture = 'X';
    QString fonte;
};

struct RemessaCnab;
struct TituloCnab;
struct TituloRetorno;
// The values of one record by source name.
using ValoresCnab = QHash<QString, QString>;

struct LayoutCnab {
    int largura = 0;  // 240 or 400
    QVector<CampoCnab> campos;
    // The remittance's records: those before the titles, those written for
    // each title, those after them.  A record named in `condicionais` is
    // written only when the value it names is not zero (an optional record).
    QStringList cabecalhos, porTitulo, rodapes;
    QHash<QString, QString> condicionais;
    // 400: every record carries its line number; 240: the segments carry
    // their number within the batch.
    bool sequenciaNoArquivo = false;
    // A bank whose records carry values the common ones do not make adds
    // them to the file's values and to each title's, and returns why the
    // account or the title cannot give them (the writer names the bank in
    // front), or nothing; what its return record says of a title beyond the
    // common fields is read by `leTitulo` (a 240 title gets its segments'
    // values together), which returns a remark on the record for the
    // reader's report, or nothing.
    std::function<QString(ValoresCnab&, const RemessaCnab&)> valoresDoArquivo;
    std::function<QString(ValoresCnab&, const TituloCnab&)> valoresDoTitulo;
    std::function<QString(TituloRetorno&, const ValoresCnab&)> leTitulo;
    // 240: a bank whose manual has the return's file trailer carry zeros
    // where the record count goes; a zero count is then not checked, any
    // other must still agree with the file.
    bool trailerSemContagem = false;
    // The fields of one record kind, in position order.
    QVector<CampoCnab> doRegistro(const QString& registro) const;
};

// The layout of a bank (an unsupported bank or layout: nullptr).
const LayoutCnab* LayoutDoBanco(TipoCobranca tipo, bool cnab400);
// Why a bank's remittance and return in that layout are not made, with the
// reason where one is known; empty when the layout is built.  The writer
// and the reader refuse with this text, and ProvaContaCobranca tells it
// before any nosso número or batch number is taken.
QString LeiauteRecusado(TipoCobranca tipo, bool cnab400);

// A record built from the table; empty with `erro` set when a value does not
// fit its field (a number too long, a text field holding a digit picture...).
QString MontaRegistroCnab(const LayoutCnab& layout, const QString& registro, const ValoresCnab& valores,
                          QString* erro = nullptr);
// The values of a record read through the table (texts trimmed).
ValoresCnab LeRegistroCnab(const LayoutCnab& layout, const QString& registro, const QString& linha);

// ---- remittance -------------------------------------------------------------------

struct CedenteCnab {
    QString nome, documento;  // CNPJ (14 digits) or CPF (11)
    QString agencia, agenciaDigito, conta, contaDigito;
    QString convenio, codigoCedente, carteira, modalidade;
    QString nomeBanco;
    // The title characteristic of a 240 segment P (position 58, FEBRABAN's
    // wallet code): "1" simple, "2" linked, "3" pledged, "4" discounted,
    // "5" vendor; empty is "1".
    QString caracteristica;
};

struct TituloCnab {
    qint64 sequencia = 0;       // the nosso número counter of the title
    QString nossoNumero;        // as the bank prints it (MontaBoleto)
    QString documento;          // the receivable's document, to name the title in messages
    QString numeroDocumento, usoEmpresa;
    QDate emissao, vencimento;
    qint64 valorCentavos = 0, jurosDiaCentavos = 0;
    double jurosMoraPercentual = 0;  // a month, for the banks that take the rate
    QDate dataJuros;
    double multaPercentual = 0;
    QDate dataMulta;
    int diasProtesto = 0;       // 0: no protest
    QString especie = QStringLiteral("DM");
    bool aceite = false;
    QString instrucao1, instrucao2;
    QString ocorrencia = QStringLiteral("01");  // registration of the title
    // the payer
    QString sacadoNome, sacadoDocumento, sacadoEndereco, sacadoBairro, sacadoCep, sacadoCidade, sacadoUf;
};

struct RemessaCnab {
    CedenteCnab cedente;
    qint64 numeroRemessa = 0;
    QDateTime geracao;
    QVector<TituloCnab> titulos;
};

// The whole file (records joined by CR LF, the last one too); empty with
// `erro` naming the title when one does not fit.
QByteArray EscreveRemessaCnab(TipoCobranca tipo, bool cnab400, const RemessaCnab& remessa, QString* erro);

// Whether an account can issue at all, asked before any nosso número is
// drawn: its bank and wallet, the account fields the bank's barcode needs
// and, with `remessa`, the layout and the file's own demands on the account
// (an agreement's length, a fine the bank cannot take...), tried on a
// stand-in title that carries `modelo`'s settings (fine, interest, protest,
// species, instructions).  The reason, or empty.
QString ProvaContaCobranca(TipoCobranca tipo, const ContaCedente& conta, const CedenteCnab* remessa, bool cnab400,
                           const TituloCnab& modelo);

// ---- return ----------------------------------------------------------------------------

struct TituloRetorno {
    qint64 nossoNumero = 0;     // the sequence, leading zeros dropped
    QString ocorrencia;
    qint64 valorPagoCentavos = 0, tarifaCentavos = 0, jurosCentavos = 0;
    QDate dataOcorrencia, dataCredito;
    int linha = 0;
};

struct RetornoCnab {
    QVector<TituloRetorno> titulos;
    // Lines read with a remark, each naming its line: a record outside the
    // layout skipped, a record that had lost its trailing blanks completed.
    QStringList avisos;
    QString erro;  // names the line; nothing is to be settled then
    bool valido() const { return erro.isEmpty(); }
};

// Reads a return file of the bank: the header must be a return of this
// bank and the trailers' counters must agree with the records read.  A
// record longer than the layout's width, or shorter by more than the blank
// fields at its end, refuses the file; one short only by trailing blanks is
// completed, and a record of a kind the layout does not read (a bank's own
// optional record) is skipped, each with a line in `avisos`.  A file that
// skipped records (or counted records it does not hold) and gave not one
// title is refused, naming the first of them; one without any record between
// its header and trailers is a valid, empty return.
RetornoCnab LeRetornoCnab(TipoCobranca tipo, bool cnab400, const QByteArray& conteudo);
