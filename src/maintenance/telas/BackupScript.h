#pragma once
// TBackupScript ("Backup / Restaura"): the tables of the databases copied as
// SQL scripts, one file per table, and loaded back; TBackupArq: the same
// frame with one zip archive per table.  Opened by BackupGenerico(kind,
// base folder): kind 1 backup by hand, 2 restore, 3 at logout, 6 scheduled
// (3 and 6 mark every table, run and close by themselves).

#include "maintenance/Backup.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTreeView;

class TBackupScript : public QWidget {
    Q_OBJECT
public:
    explicit TBackupScript(FormatoBackup formato = FormatoBackup::Script, QWidget* parent = nullptr);
    ~TBackupScript() override;

    // Prepares the job and shows the form modally; returns when it closed.
    void BackupGenerico(const QString& tipo, const QString& base);
    // The preparation without showing (the first paint follows the show).
    void Prepara(const QString& tipo, const QString& base);
    // What the first paint does by kind (kinds 3 and 6 run the job too).
    void PrimeiraPintura();

    FormatoBackup formato() const { return formato_; }
    QString tipo() const;
    // The chosen folder, the items and their marks.
    QString pastaTrabalho() const { return pasta_; }
    const QList<ItemBackup>& itens() const { return itens_; }
    void MudaPasta(const QString& pasta);
    void Marca(const QString& tabela, bool marcado);
    bool Marcado(const QString& tabela) const;

    QWidget* PnBackup = nullptr;
    QLabel* TituloArquivos = nullptr;
    QListWidget* Box = nullptr;
    QPushButton* Marcar = nullptr;
    QPushButton* ExecutaBackup = nullptr;
    QPushButton* Saida = nullptr;
    QComboBox* Drive = nullptr;
    QTreeView* Diretorio = nullptr;
    QTableWidget* ListaArquivo = nullptr;
    QWidget* PnStatus = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* NomeDiretorio = nullptr;
    QLabel* Atuando = nullptr;
    QLabel* Atuando1 = nullptr;
    QLabel* Reparando = nullptr;
    // Zip kind only: the server repairs each table before it is copied.
    QCheckBox* CkReparar = nullptr;
    QProgressBar* Progresso = nullptr;
    QLineEdit* TipoBackupTxt = nullptr;

public slots:
    void MarcarClick();
    void ExecutaBackupClick();
    void DriveChange();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaLista();
    void preencheGrade();
    void habilita(bool sim);
    void fimDoTrabalho();
    // False when the form stays open; `completa` when every table was copied.
    bool executaCopia(bool* completa);
    void executaRestauracao();
    void andamento(int feitos, int total);
    QString inicio() const;
    QString titulo() const;  // the list's title without its count
    bool ehRestauracao() const;
    void ferramentaAusente(const QString& programa, bool restauracao);

    FormatoBackup formato_;
    QString base_;
    QString pasta_;
    QString pastaNova_;  // the folder made for this backup (none for a restore)
    QDate dia_;
    QList<ItemBackup> itens_;
    QFileSystemModel* pastas_ = nullptr;
    bool pintado_ = true;
    bool primeiraFeita_ = true;
    bool trabalhando_ = false;
};

class TBackupArq : public TBackupScript {
    Q_OBJECT
public:
    explicit TBackupArq(QWidget* parent = nullptr) : TBackupScript(FormatoBackup::Zip, parent) {}
};

// Registers both forms, their "BackupGenerico" entry and the backup hooks of
// the timers and the logout.
void RegistraTelasBackup();
