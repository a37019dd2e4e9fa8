#pragma once
// What the register prints: three columnar listings of the activities the
// filter selects, and the service note of the selected activity.  The rows
// and the columns are decided here; the register pours them into the
// generic listing and the note's layout.

#include <QString>
#include <QStringList>
#include <QVector>

class Consulta;

// The kinds offered by the print panel, in order; the external order only
// when its template is installed.
QStringList TiposListagemAtividade(bool comOrdemExterna);
inline const QString NotaDeServico = QStringLiteral("Nota de Serviço");
inline const QString OrdemServicoExterna = QStringLiteral("Ordem de serviço externa");

struct ColunaListagemAtividade {
    QString rotulo, campo;
    QString formato;  // "DD/MM/AA" for dates; empty: as the field reads
    bool centrada = false;
};
struct ListagemAtividade {
    QString sql;     // "select distinct ..." over the filter
    QString titulo;  // the main title
    QVector<ColunaListagemAtividade> colunas;
    QString detalhe;  // the field printed under each row; empty: none
};
// The listing of a kind over the filter's tail (`filtro`, after "from" the
// activity table).  Distinct rows: a filter that joins the progress rows of
// a participant lists each activity once.  An unknown kind gives an empty sql.
ListagemAtividade MontaListagemAtividade(const QString& tipo, const QString& tabelaAtividade, const QString& filtro);

// What a service note prints of the selected activity (the two copies the
// same).  The contact lines come from the customer (contact `apelido`), else
// from the prospect (its `contato`, the moment it was contacted), else stay
// empty.
struct NotaServicoAtividade {
    QString fantasia, criador, responsavel, dataVisita, numero, problema, valor, solucao;
    QString contato, endereco, telefones;
};
NotaServicoAtividade DadosNotaServico(const Consulta& atividade, const QString& moeda, int decimais);
