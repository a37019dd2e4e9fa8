#pragma once
// The parts of the printing routines that need no printer: which way a memo
// is printed for a printer kind, where its lines go on the page, and the
// company data of report headers.  The routines that print live with the
// windows (common/telas/RotinasImpressao.h).

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

// How ImprimeMemo prints for a printer kind (first match wins):
//   Lucida   exactly "Laser ou Deskjet": the printer, monospaced, size 12;
//   Cartao   the kind is part of "cartaocredito": Courier rows, then a pause;
//   Procomp  exactly "Procomp": the lines of txt/relg.txt, tiny font;
//   Courier  exactly "Elgin", or one of the thermal printers;
//   Bruta    anything else: the raw printer, line by line.
enum class RamoMemo { Lucida, Cartao, Procomp, Courier, Bruta };
RamoMemo RamoImpressaoMemo(const QString& tipo);

// One drawing step of the Courier rows, in device units.
struct PassoMemo {
    enum Tipo { Texto, Regua, NovaPagina };
    Tipo tipo = Texto;
    QString texto;
    int x = 0;
    int y = 0;
    int fonte = 0;  // point size of a text
    int x2 = 0;     // a rule runs from (x, y) to (x2, y)
};
// A line holding the mark "#$" prints the text before it in the size of
// the two characters after it, cut in rows of 20 characters (at most two,
// 45 units apart); other lines print in `tamanhoFonte`, 30 units apart.
// Past 2400 units a rule closes the page and the next starts at 0.
QVector<PassoMemo> LayoutMemoCourier(const QStringList& linhas, int tamanhoFonte);

// The header texts and logo of a company's reports.
struct CabecalhoRelatorio {
    QString nome, mensagem, dados, cnpj;
};

// The header controls a report may have, any of them absent (null): the
// name, message, data and CNPJ labels and the logo of the two layout kinds,
// and two further pictures.
struct ControlesCabecalho {
    QString* rlNome = nullptr;
    QString* rlMensagem = nullptr;
    QString* rlDados = nullptr;
    QString* rlCnpj = nullptr;
    QImage* rlImagem = nullptr;
    QString* qrNome = nullptr;
    QString* qrMensagem = nullptr;
    QString* qrDados = nullptr;
    QString* qrCnpj = nullptr;
    QImage* qrImagem = nullptr;
    QImage* figura1 = nullptr;
    QImage* figura2 = nullptr;
};
// Fills the controls with the data of the company whose Descricao is
// `empresa` (the logged company's texts when it is not found), and copies
// its registration data into Variaveis.  Returns the header texts.
CabecalhoRelatorio DadosEmpresaRelatorio(const QString& empresa, const ControlesCabecalho& controles = {});
