#pragma once
// The register's filter: the user's choices turned into the tail of the
// listing statement ("from" the activity table onward), with the summary
// the window caption shows and the description the listings print.
//
// Every typed value reaches the statement escaped and matched literally
// (a creator "o'brien" or a customer "50%" is looked for as typed).

#include "organizer/Atividades.h"

#include <QDate>
#include <QDateTime>
#include <QString>

enum class OpcaoAndamento { Nenhuma, NaoVisto, PendenteConclusao, NaoCiente, Concluido, NaoConcluido };

struct CamposFiltroAtividade {
    QString recno, cliente, contato, documento, prioridade, versao, numero, criador, avisos, responsavel, atividade,
        assunto, sistema, setor, empresa;
    QDate aberturaDe, aberturaAte, conclusaoDe, conclusaoAte;
    bool atraso = false;
    bool naoConcluido = false;
    bool exibir50 = true;
    QString participante;
    QDateTime alertaDe, alertaAte;
    OpcaoAndamento andamento = OpcaoAndamento::Nenhuma;
};

struct FiltroComposto {
    QString filtro;     // FiltroAtividade: appended after "from " + the activity table
    QString titulo;     // TituloFiltro
    QString descricao;  // DescricaoFiltro
};

// `agora` bounds "Atraso na Execução".
FiltroComposto ComporFiltro(const CamposFiltroAtividade& campos, const TabelasAtividade& tabelas, const QString& usuario,
                            bool supervisor, const QDateTime& agora);

// A date edit of the panel ("99/99/9999") or an alert edit ("99/99/9999
// 99:99"): filled when its first two characters form a positive number, else
// an invalid value (the field takes no part).  A blank time is midnight.
QDate DataDoFiltro(const QString& texto);
QDateTime DataHoraDoFiltro(const QString& texto);
