#pragma once
// TFormSql (" Comando Sql"): one typed statement run on the shared, local or
// scratch database, with a coloured history of the runs.  It shows no rows.
// Only users holding the right "systemsql" get to run anything.

#include "maintenance/ComandoSql.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

class TFormSql : public QWidget {
    Q_OBJECT
public:
    explicit TFormSql(QWidget* parent = nullptr);

    QTabWidget* Pg = nullptr;
    QWidget* PgRede = nullptr;
    QWidget* PgLocal = nullptr;
    QWidget* PgTmp = nullptr;
    QPlainTextEdit* MemoRede = nullptr;
    QPlainTextEdit* MemoLocal = nullptr;
    QPlainTextEdit* MemoTmp = nullptr;
    QPushButton* ComandoSql = nullptr;
    QPushButton* Saida = nullptr;
    QTextEdit* Historico = nullptr;

    // The page that chooses the database, and its memo.
    PaginaSql paginaAtiva() const;
    QPlainTextEdit* memoAtivo() const;

public slots:
    void ComandoSqlClick();
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;
};

void RegistraTelaComandoSql();
