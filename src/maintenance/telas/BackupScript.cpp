/*
 * Copies database tables to one file each and loads them back, as SQL scripts or zip archives,
 * from a single form. BackupGenerico runs Prepara, which stores the kind and folder and re-arms
 * the form, then shows it; showEvent queues PrimeiraPintura, which sets the title for the kind and
 * fills the list. ExecutaBackupClick then branches on that title and kind into executaCopia or
 * executaRestauracao. Box and itens_ share row numbers, so both must change together, and pasta_
 * is moved through MudaPasta, which keeps label, tree and grid in step. The functions at the end
 * register both form classes and the hooks that open them.
 */
#include "maintenance/telas/BackupScript.h"
#include "maintenance/CopiaTabelas.h"
#include "common/telas/RotinasTela.h"

#include "common/CargaServidor.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/GenericoDb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTimer>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// These captions are state as well as text: ExecutaBackupClick, MarcarClick and preencheGrade
// compare the window title with them to choose between copy and restore. Changing the title
// anywhere else changes what the button does.
const QString CaptionBackup = QStringLiteral("Backup de Arquivos");
const QString CaptionRestaura = QStringLiteral("Restaurar BackUp");
const QString CaptionAutomatico = QStringLiteral("Backup Automático de Arquivos");

// Formats with Brazilian separators. Only the script kind shows small files in bytes: 512 bytes
// gives "512,00 b" for a script but "0,50 Kb" for a zip, and 1536 bytes gives "1,50 Kb" for both.
QString TamanhoArquivo(qint64 bytes, FormatoBackup formato) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (formato == FormatoBackup::Script && bytes <= 1024) return br.toString(double(bytes), 'f', 2) + QStringLiteral(" b");
    return br.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" Kb");
}

} // namespace

// Builds every widget once and connects the signals last, so filling the controls here triggers
// none of the handlers. Both repaint flags start true, so showing a form that never went through
// Prepara starts no work.
TBackupScript::TBackupScript(FormatoBackup formato, QWidget* parent) : QWidget(parent), formato_(formato) {
    setObjectName(formato == FormatoBackup::Zip ? QStringLiteral("BackupArq") : QStringLiteral("BackupScript"));
    setWindowTitle(QStringLiteral("Backup / Restaura"));
    // Makes the form a window of its own even when it has a parent.
    setWindowFlag(Qt::Dialog);

    PnBackup = new QWidget(this);
    PnBackup->setObjectName(QStringLiteral("PnBackup"));
    // Stays hidden until Prepara shows it; closeEvent hides it again.
    PnBackup->hide();

    TituloArquivos = new QLabel(titulo(), PnBackup);
    TituloArquivos->setObjectName(QStringLiteral("TituloArquivos"));
    TituloArquivos->setStyleSheet(QStringLiteral("background:#2c4a7a;color:white;font-weight:bold;padding:4px"));
    Box = new QListWidget(PnBackup);
    Box->setObjectName(QStringLiteral("Box"));
    Box->setMinimumWidth(360);
    Marcar = new QPushButton(QStringLiteral("Marcar Tudo"), PnBackup);
    Marcar->setObjectName(QStringLiteral("Marcar"));
    ExecutaBackup = new QPushButton(QStringLiteral("&Siga"), PnBackup);
    ExecutaBackup->setObjectName(QStringLiteral("ExecutaBackup"));
    ExecutaBackup->setToolTip(QStringLiteral("Executar"));
    Saida = new QPushButton(QStringLiteral("Esc"), PnBackup);
    Saida->setObjectName(QStringLiteral("Saida"));
    Saida->setToolTip(QStringLiteral("Saída"));

    // Starts checked but hidden: PrimeiraPintura shows it for a zip copy only. executaCopia tests
    // the format too, so the hidden check has no effect on scripts.
    CkReparar = new QCheckBox(QStringLiteral("Reparar Arquivo Local"), PnBackup);
    CkReparar->setObjectName(QStringLiteral("CkReparar"));
    CkReparar->setChecked(true);
    CkReparar->hide();

    auto* local = new QLabel(QStringLiteral("Drive e o Diretório"), PnBackup);
    Drive = new QComboBox(PnBackup);
    Drive->setObjectName(QStringLiteral("Drive"));
    // Offers only mounted volumes that can be written and whose root is an absolute path.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && !v.isReadOnly() && v.rootPath().startsWith(u'/')) Drive->addItem(v.rootPath());
    // The model lists folders only; the files of the chosen folder go to ListaArquivo through
    // preencheGrade.
    pastas_ = new QFileSystemModel(this);
    pastas_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    pastas_->setRootPath(QStringLiteral("/"));
    Diretorio = new QTreeView(PnBackup);
    Diretorio->setObjectName(QStringLiteral("Diretorio"));
    Diretorio->setModel(pastas_);
    // Leaves just the name column of the model in the tree.
    for (int c = 1; c < pastas_->columnCount(); ++c) Diretorio->hideColumn(c);
    Diretorio->setHeaderHidden(true);
    Diretorio->setToolTip(QStringLiteral("Duplo Click para Abrir a Pasta"));
    ListaArquivo = new QTableWidget(0, 3, PnBackup);
    ListaArquivo->setObjectName(QStringLiteral("ListaArquivo"));
    ListaArquivo->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    ListaArquivo->verticalHeader()->hide();
    ListaArquivo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListaArquivo->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PnStatus = new QWidget(this);
    PnStatus->setObjectName(QStringLiteral("PnStatus"));
    Label1 = new QLabel(formato == FormatoBackup::Zip ? QStringLiteral("Diretório:") : QStringLiteral("Pasta:"), PnStatus);
    NomeDiretorio = new QLabel(PnStatus);
    Atuando = new QLabel(PnStatus);
    Atuando1 = new QLabel(PnStatus);
    Reparando = new QLabel(PnStatus);
    Reparando->hide();
    Progresso = new QProgressBar(PnStatus);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    // Hidden field that carries the kind of job; tipo() reads it back and Prepara writes it.
    TipoBackupTxt = new QLineEdit(this);
    TipoBackupTxt->hide();

    auto* status = new QGridLayout(PnStatus);
    status->addWidget(Label1, 0, 0);
    status->addWidget(NomeDiretorio, 0, 1);
    status->addWidget(Atuando, 1, 0, 1, 2);
    status->addWidget(Atuando1, 2, 0, 1, 2);
    status->addWidget(Reparando, 3, 0, 1, 2);
    status->addWidget(Progresso, 4, 0, 1, 2);
    // The progress panel is seen only while a job runs: the job shows it and fimDoTrabalho hides
    // it.
    PnStatus->hide();

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(TituloArquivos);
    esquerda->addWidget(Box, 1);
    esquerda->addWidget(Marcar);
    esquerda->addWidget(CkReparar);
    auto* direita = new QVBoxLayout;
    direita->addWidget(local);
    direita->addWidget(Drive);
    direita->addWidget(Diretorio, 2);
    direita->addWidget(ListaArquivo, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ExecutaBackup);
    botoes->addWidget(Saida);
    direita->addLayout(botoes);
    auto* painel = new QHBoxLayout(PnBackup);
    painel->addLayout(esquerda, 1);
    painel->addLayout(direita, 1);
    auto* geral = new QVBoxLayout(this);
    geral->addWidget(PnBackup, 1);
    geral->addWidget(PnStatus);
    resize(860, 560);

    connect(Marcar, &QPushButton::clicked, this, &TBackupScript::MarcarClick);
    connect(ExecutaBackup, &QPushButton::clicked, this, &TBackupScript::ExecutaBackupClick);
    connect(Saida, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the combo was filled, so the first volume added does not move the folder.
    // Choosing the entry already shown emits nothing.
    connect(Drive, &QComboBox::currentTextChanged, this, &TBackupScript::DriveChange);
    // A folder is picked as the cursor reaches it, by the mouse or by the
    // arrows; Enter or a double click reads it again.
    connect(Diretorio->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        const QString escolhida = QDir::cleanPath(pastas_->filePath(i));
        // MudaPasta itself moves the tree's cursor, which lands here again; pasta_ already holds
        // the new folder by then, so this comparison ends the loop.
        if (escolhida != pasta_) MudaPasta(escolhida);
    });
    connect(Diretorio, &QTreeView::activated, this, [this](const QModelIndex& i) { MudaPasta(pastas_->filePath(i)); });
    // The folders are read in the background: the tree opens down to the
    // chosen folder once the folders above it are known.
    connect(pastas_, &QFileSystemModel::directoryLoaded, this, [this](const QString& lida) {
        // The added slashes compare whole folder names: with pasta_ at "/srv/copias/dia", a load
        // of "/srv/copias" matches while "/srv/cop" does not.
        if (pasta_.isEmpty() || !(pasta_ + u'/').startsWith(QDir::cleanPath(lida) + u'/')) return;
        const QModelIndex i = pastas_->index(pasta_);
        if (!i.isValid()) return;
        // The cursor goes to the folder already in pasta_, so the currentChanged handler finds no
        // difference and does not read it again.
        Diretorio->setCurrentIndex(i);
        Diretorio->scrollTo(i);
    });
    connect(Box, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // A script restore item whose file is not in the folder cannot stay
        // marked; the zip kind names a missing archive when it restores.
        if (formato_ == FormatoBackup::Zip || !ehRestauracao() || item->checkState() != Qt::Checked) return;
        const int i = Box->row(item);
        // Rows and itens_ are matched by position, so a row outside the list has no table to
        // check.
        if (i < 0 || i >= itens_.size()) return;
        if (QFileInfo::exists(ArquivoBackup(pasta_, itens_[i].tabela, formato_))) return;
        Mensagem(inicio() + QStringLiteral(", Este arquivo [") + itens_[i].tabela +
                     QStringLiteral(".sql ] não pode ser restaurado pois ele não foi encontrado na pasta atual!!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        // This emits itemChanged once more; the second call returns at the first test because the
        // item is no longer checked.
        item->setCheckState(Qt::Unchecked);
    });
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

TBackupScript::~TBackupScript() = default;

QString TBackupScript::titulo() const {
    return formato_ == FormatoBackup::Zip ? QStringLiteral("Selecione os Arquivos") : QStringLiteral("  Selecione os Arquivos");
}

QString TBackupScript::tipo() const { return TipoBackupTxt->text(); }

QString TBackupScript::inicio() const { return UsuarioLogado; }

// The test is for a part of the title, so it already holds for kind 2 under the constructor's
// title "Backup / Restaura", before PrimeiraPintura sets the exact restore caption.
bool TBackupScript::ehRestauracao() const { return windowTitle().contains(QLatin1String("Restaura")) && tipo() == u"2"; }

// Resets the form for a new job without showing it. The kind, base folder and day must be set
// before the folder is worked out from them, and both flags are lowered at the end so that the
// next show runs PrimeiraPintura.
void TBackupScript::Prepara(const QString& tipo, const QString& base) {
    TipoBackupTxt->setText(tipo);
    base_ = base;
    NomeDiretorio->clear();
    Atuando->clear();
    Atuando1->clear();
    pasta_.clear();
    Progresso->setValue(0);
    PnBackup->show();
    DataServidor();
    // Falls back to this machine's date when DataHoje holds no valid one. The day is kept in dia_,
    // so the folder and the list use the same date even if the form stays open past midnight.
    dia_ = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    const QString doDia = PastaBackupDoDia(base_, formato_, dia_);
    // The shop's whole database goes in here: only its owner may enter.
    (void)CriaPastaPrivada(PastaRaizBackup(base_, formato_));
    (void)CriaPastaPrivada(doDia);
    // Comes after the folders are created, so the tree and the grid look for the day's folder once
    // it had its chance to exist.
    MudaPasta(doDia);
    pintado_ = false;
    primeiraFeita_ = false;
}

// Prepara must come first: showEvent does nothing unless the flags were lowered before the form
// appears.
void TBackupScript::BackupGenerico(const QString& tipo, const QString& base) {
    Prepara(tipo, base);
    ExibeFormulario(this, true);
}

void TBackupScript::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A form can be shown more than once in one opening; only the first show after Prepara queues
    // the work.
    if (pintado_) return;
    pintado_ = true;
    // After the show, so that an automatic job paints its progress.
    QTimer::singleShot(0, this, [this] { PrimeiraPintura(); });
}

void TBackupScript::PrimeiraPintura() {
    // Once per opening, whether it came from the first paint or was asked
    // directly.
    if (primeiraFeita_) return;
    // Set before any work, because the work below runs events and may show messages, and a queued
    // call arriving then must find it done.
    primeiraFeita_ = true;
    pintado_ = true;
    const QString t = tipo();
    if (t == u"2") {
        // The exact caption must be in place before MudaPasta: preencheGrade builds the restore
        // list only under this title, so with the order swapped the list would stay empty.
        setWindowTitle(CaptionRestaura);
        Marcar->setText(QStringLiteral("Marcar Tudo"));
        // A restore starts at the root of the backups, not in the day's folder, and starts with no
        // automatic run: the person picks the folder and the tables.
        MudaPasta(PastaRaizBackup(base_, formato_));
        return;
    }
    // Kind 1 gets the manual caption; the other kinds that reach this line share the automatic
    // one.
    setWindowTitle(t == u"1" ? CaptionBackup : CaptionAutomatico);
    montaLista();
    CkReparar->setVisible(formato_ == FormatoBackup::Zip);
    // The button offers to unmark because every item is marked just below.
    Marcar->setText(QStringLiteral("Desmarcar Tudo"));
    MudaPasta(PastaBackupDoDia(base_, formato_, dia_));
    // The itemChanged handler lets these marks through, since its missing-file check applies to a
    // script restore only.
    for (int i = 0; i < Box->count(); ++i) Box->item(i)->setCheckState(Qt::Checked);
    if (t == u"3" || t == u"6") {
        // Runs the whole job before returning. executaCopia may already have led to a close; the
        // close below also covers the cases where the job ended early, such as no marks or a
        // missing tool, so that an unattended form does not stay open.
        ExecutaBackupClick();
        close();
    }
}

// Rebuilds itens_ and Box together, one row per item in the same order, which Marca, Marcado and
// the jobs rely on. Any marks made before are lost, because the rows are created anew.
void TBackupScript::montaLista() {
    // Qt keeps override cursors on a stack, so this call needs its matching restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Box->clear();
    QStringList semVariaveis;
    // With no Variaveis object an empty local list takes the place of the catalogue, so the code
    // below needs no null test.
    QStringList& catalogo = Variaveis ? Variaveis->ArqBkp : semVariaveis;
    // A restore list depends on the folder being looked at, a copy list only on the catalogue, the
    // day and the format. That is why only a restore rebuilds it when the folder changes.
    itens_ = ehRestauracao() ? ListaRestauracao(catalogo, pasta_, formato_, dia_) : ListaBackup(catalogo, dia_, formato_);
    // Keeps itemChanged quiet while the rows are created, so the handler does not check files or
    // show messages during the fill.
    const QSignalBlocker bloqueio(Box);
    for (const ItemBackup& item : itens_) {
        ItemMarcavel(Box, item.descricao);
    }
    TituloArquivos->setText(titulo() + QStringLiteral(" Total = ") + QString::number(itens_.size()));
    QApplication::restoreOverrideCursor();
}

// The one way to move to another folder. pasta_ is set before the tree is touched, because
// setCurrentIndex calls back into the currentChanged handler, which compares against it.
void TBackupScript::MudaPasta(const QString& pasta) {
    pasta_ = QDir::cleanPath(pasta);
    // Folder names keep their case: Linux tells them apart by it.
    NomeDiretorio->setText(pasta_);
    const QModelIndex i = pastas_->index(pasta_);
    // The index may be missing if the model does not know the folder; the label and grid still
    // follow pasta_, and the directoryLoaded handler can place the cursor later.
    if (i.isValid()) {
        Diretorio->setCurrentIndex(i);
        Diretorio->scrollTo(i);
    }
    preencheGrade();
}

// Lists the files of the format in the current folder, sorted by name. A folder that does not
// exist gives no entries and so an empty grid.
void TBackupScript::preencheGrade() {
    const QFileInfoList arquivos =
        QDir(pasta_).entryInfoList({formato_ == FormatoBackup::Zip ? QStringLiteral("*.zip") : QStringLiteral("*.sql")},
                                   QDir::Files, QDir::Name);
    ListaArquivo->setRowCount(int(arquivos.size()));
    for (int r = 0; r < arquivos.size(); ++r) {
        const QFileInfo& f = arquivos[r];
        // The table takes ownership of each item and deletes the one it replaces, so refilling
        // leaks nothing.
        ListaArquivo->setItem(r, 0, new QTableWidgetItem(f.fileName()));
        ListaArquivo->setItem(r, 1, new QTableWidgetItem(f.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
        auto* tam = new QTableWidgetItem(TamanhoArquivo(f.size(), formato_));
        tam->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ListaArquivo->setItem(r, 2, tam);
    }
    // Tests the exact caption, so the folder change inside Prepara does not build a restore list
    // too early; PrimeiraPintura's own change does.
    if (tipo() == u"2" && windowTitle() == CaptionRestaura) montaLista();
}

// Moves to the root of the chosen volume. A volume that is not ready is reported and the form goes
// back to the base folder, so pasta_ does not point at the volume that failed.
void TBackupScript::DriveChange() {
    const QString raiz = Drive->currentText();
    if (raiz.isEmpty()) return;
    const QStorageInfo disco(raiz);
    if (!disco.isValid() || !disco.isReady()) {
        Mensagem(inicio() + (formato_ == FormatoBackup::Zip ? QStringLiteral(", Eu não") : QStringLiteral(", não")) +
                     QStringLiteral(" Consegui perceber o Disco no Drive ( ") + raiz.toUpper() +
                     QStringLiteral(" ), Verifique por Favor se existe Disco na Unidade escolhida, se existe um disco "
                                    "nesta unidade provavelmente está com defeito ou não formatado."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        MudaPasta(base_);
        return;
    }
    MudaPasta(raiz);
}

// Marks every row with this table name. In a script restore the itemChanged handler may take the
// mark back at once when the table's file is not in the folder.
void TBackupScript::Marca(const QString& tabela, bool marcado) {
    for (int i = 0; i < itens_.size() && i < Box->count(); ++i)
        if (itens_[i].tabela == tabela) Box->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

// The first row with the name decides; a table not in the list counts as unmarked.
bool TBackupScript::Marcado(const QString& tabela) const {
    for (int i = 0; i < itens_.size() && i < Box->count(); ++i)
        if (itens_[i].tabela == tabela) return Box->item(i)->checkState() == Qt::Checked;
    return false;
}

// The button's text is the toggle's state: it says what the next click does, so it must be changed
// together with the marks.
void TBackupScript::MarcarClick() {
    const bool marca = Marcar->text() == u"Marcar Tudo";
    Marcar->setText(marca ? QStringLiteral("Desmarcar Tudo") : QStringLiteral("Marcar Tudo"));
    // Without the block, marking all in a script restore would raise one message for each missing
    // file.
    const QSignalBlocker bloqueio(Box);
    for (int i = 0; i < Box->count() && i < itens_.size(); ++i) {
        bool m = marca;
        // The existence check replaces the blocked handler and here covers both formats. With ten
        // items and three files missing, seven get marked and the button still turns to "Desmarcar
        // Tudo".
        if (marca && windowTitle() == CaptionRestaura)
            m = QFileInfo::exists(ArquivoBackup(pasta_, itens_[i].tabela, formato_));
        Box->item(i)->setCheckState(m ? Qt::Checked : Qt::Unchecked);
    }
}

// Saida doubles as the signal for Escape: keyPressEvent closes the form only while this button is
// enabled.
void TBackupScript::habilita(bool sim) {
    ExecutaBackup->setEnabled(sim);
    Saida->setEnabled(sim);
    Marcar->setEnabled(sim);
    Box->setEnabled(sim);
    Diretorio->setEnabled(sim);
    Drive->setEnabled(sim);
}

void TBackupScript::andamento(int feitos, int total) {
    // A total of zero leaves the bar alone, since a range of 0 to 0 makes QProgressBar show a busy
    // indicator instead of progress.
    if (total > 0) {
        Progresso->setMaximum(total);
        Progresso->setValue(feitos);
    }
    // Paints only: the controls are disabled, and events of the user are
    // kept out of this loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Entry for both jobs, called by the button and by PrimeiraPintura. It checks the marks and the
// folder first, then sets trabalhando_ for the time of the job; each path that leaves after that
// must clear the flag, or the form can no longer be closed.
void TBackupScript::ExecutaBackupClick() {
    // The jobs process events while they run, so a second call could arrive before the first has
    // finished.
    if (trabalhando_) return;
    int marcados = 0;
    for (int i = 0; i < Box->count(); ++i)
        if (Box->item(i)->checkState() == Qt::Checked) ++marcados;
    const bool zip = formato_ == FormatoBackup::Zip;
    // The scheduled script copy runs even with nothing to copy, and stamps;
    // the zip kind asks for a mark whoever started it.
    if ((zip || tipo() != u"6") && marcados == 0) {
        const bool semUsuario = tipo() == u"3" || tipo() == u"6";
        Mensagem(inicio() + (zip ? QStringLiteral(", não existe arquivos selecionados, ")
                                 : QStringLiteral(", não existem arquivos selecionados, ")) +
                     QStringLiteral("impossível continuar, operação não concluída !!!"),
                 QStringLiteral("Arquivo não Selecionado"), QStringLiteral("OK"), 0, 0, semUsuario ? 60 : 0);
        // Nothing was copied and nothing is stamped, but the heartbeat waits
        // for the next day instead of asking again every minute.
        if (tipo() == u"6") UltimoBackup = DataHoraAtual;
        return;
    }
    if (NomeDiretorio->text().isEmpty()) {
        Mensagem(inicio() + (windowTitle() == CaptionBackup
                                 ? QStringLiteral(", Você precisa Escolher o Local de Destino do Backup !!!")
                                 : zip ? QStringLiteral(", Você precisa me Dizer onde estão os Arquivos que quer Restaurar !!!")
                                       : QStringLiteral(", Você precisa me dizer onde estão os arquivos que quer Restaurar !!!")),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // From here closeEvent refuses to close the form, so it cannot be deleted under the running
    // job.
    trabalhando_ = true;
    if (windowTitle() == CaptionBackup || windowTitle() == CaptionAutomatico || tipo() == u"6") {
        habilita(false);
        bool completa = false;
        // The result says whether the form may close, and completa whether every marked table was
        // copied. They differ when some tables failed: the form closes but the success message is
        // left out.
        const bool fecha = executaCopia(&completa);
        fimDoTrabalho();
        // Must be cleared before the close further down, because closeEvent ignores the request
        // while it is set.
        trabalhando_ = false;
        // A copy the person started ends by saying where it went, and when
        // this machine copies by itself; the scheduled ones run unattended.
        if (fecha && completa && tipo() == u"1")
            Mensagem(inicio() + QStringLiteral(", backup concluído: os arquivos foram gravados na pasta ") + pasta_ +
                         u'.' +
                         (ConfigLocal.BackupProgramado.isEmpty() ? QString()
                                                                 : u' ' + ConfigLocal.TextoBackupProgramado),
                     QStringLiteral("Backup"), QStringLiteral("OK"));
        if (fecha) close();
        return;
    }
    const QString resposta = Mensagem(
        inicio() + QStringLiteral(", Você está realizando uma operação Considerada Perigosa, pois os dados do Back-up vão "
                                  "sobrepor os dados dos seus arquivos atuais, não há com o que se preocupar desde que "
                                  "esteja certo do que vai fazer, portanto confirma recuperação de Arquivos ?"),
        QStringLiteral("Operação Perigosa"), QStringLiteral("ERRO1"));
    // The person gave up before anything was touched, so only the flag needs undoing; the controls
    // are not disabled yet.
    if (resposta == u"NAO") {
        trabalhando_ = false;
        return;
    }
    habilita(false);
    executaRestauracao();
    fimDoTrabalho();
    trabalhando_ = false;
}

// Undoes what both jobs changed on the screen, and runs after them whatever their outcome.
void TBackupScript::fimDoTrabalho() {
    PnStatus->hide();
    habilita(true);
}

namespace {
// Half the usable width of the main screen, for example 960 on one 1920 wide, or 0 when there is
// no screen.
int larguraMeiaTela() {
    const QScreen* tela = QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry().width() / 2 : 0;
}
}  // namespace

void TBackupScript::ferramentaAusente(const QString& programa, bool restauracao) {
    // Nothing is fetched from the internet: the tools come with the
    // database client package of the system.
    Mensagem(QStringLiteral("  ") + inicio() + QStringLiteral(", não encontrei o arquivo [ ") + programa +
                 QStringLiteral(" ] sem esse arquivo não será possível fazer ") +
                 (restauracao ? QStringLiteral("a restauração ") : QStringLiteral("o backup ")) +
                 QStringLiteral("podemos resolver o problema instalando o cliente do MariaDB (pacote mariadb-client) "
                                "nesta máquina."),
             QStringLiteral("Falta de Arquivo"), QStringLiteral("OK"), 0, 0, 0, larguraMeiaTela());
}

// Repairs the marked tables if asked, then copies them into pasta_. Returns false only when the
// external tool is missing; tables that failed still return true, with completa left false.
bool TBackupScript::executaCopia(bool* completa) {
    *completa = false;
    // Taken as a separate list because the progress callback counts within the marked tables: its
    // number indexes marcados, not itens_.
    QList<ItemBackup> marcados;
    for (int i = 0; i < itens_.size() && i < Box->count(); ++i)
        if (Box->item(i)->checkState() == Qt::Checked) marcados << itens_[i];
    // At least 1, so an empty list does not turn the bar into a busy indicator. andamento replaces
    // this maximum with the job's own total.
    Progresso->setMaximum(qMax(1, int(itens_.size())));
    Progresso->setValue(0);
    NomeDiretorio->setText(pasta_);
    Atuando1->setText(QStringLiteral("Para: ") + pasta_);
    PnStatus->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every table is repaired before the copy's snapshot is taken, so the
    // copy reads what the repairs left.
    ResultadoBackup reparo;
    if (formato_ == FormatoBackup::Zip && CkReparar->isChecked()) {
        Reparando->show();
        // The callback lets the window repaint between tables while user input stays out, as in
        // andamento.
        reparo = ReparaTabelas(marcados, [this](const QString& tabela) {
            Reparando->setText(QStringLiteral("Reparando: ") + tabela);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        Reparando->hide();
    }
    int n = 0;
    // The global scope is written out because the class has a button member with the same name,
    // which would hide the function.
    const ResultadoBackup r = ::ExecutaBackup(marcados, pasta_, formato_, [&](int feitos, int total) {
        // The last call may report feitos equal to total, one past the end of marcados. With three
        // tables, 0 to 2 name a table and 3 only moves the bar.
        if (feitos >= 0 && feitos < total) {
            Atuando->setText(QStringLiteral("Copiando ") + marcados[feitos].tabela);
            n = feitos;
        }
        andamento(feitos, total);
    });
    (void)n;
    // The wait cursor goes away before any message, so the dialogs below are answered with the
    // normal one.
    QApplication::restoreOverrideCursor();
    if (r.ferramentaAusente) {
        ferramentaAusente(r.ferramenta, false);
        return false;
    }
    // A failed repair is a warning only: it does not stop the copy and does not count against
    // completa.
    if (!reparo.falhas.isEmpty()) {
        Mensagem(inicio() + QStringLiteral(", o servidor não conseguiu reparar: ") + reparo.falhas.join(QStringLiteral("; ")) +
                     QStringLiteral(" !!! A cópia dessas tabelas foi feita como estavam."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, tipo() == u"6" || tipo() == u"3" ? 60 : 0);
    }
    if (!r.falhas.isEmpty()) {
        QStringList tabelas;
        // Keeps the part of each failure before its first colon: "clientes: erro" becomes
        // "clientes", and a text without a colon stays whole.
        for (const QString& f : r.falhas) tabelas << f.section(u':', 0, 0);
        Mensagem(inicio() + QStringLiteral(", não foi possível fazer o backup de: ") + tabelas.join(QStringLiteral(", ")) +
                     QStringLiteral(" !!! Os demais arquivos foram copiados."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, tipo() == u"6" || tipo() == u"3" ? 60 : 0);
        // A scheduled copy that failed waits for the next day instead of
        // retrying every minute; the stored stamp stays as it was.
        if (tipo() == u"6") UltimoBackup = DataHoraAtual;
    }
    *completa = r.falhas.isEmpty();
    return true;
}

// Restores the marked tables from pasta_ after a second confirmation. Both formats share the run
// and its checks; then the zip kind ends the program, while the script kind offers a check of the
// files.
void TBackupScript::executaRestauracao() {
    QList<ItemBackup> marcados;
    for (int i = 0; i < itens_.size() && i < Box->count(); ++i)
        if (Box->item(i)->checkState() == Qt::Checked) marcados << itens_[i];
    const QString aviso =
        formato_ == FormatoBackup::Zip
            ? inicio() + QStringLiteral(", Para Realizar a Restauração será necessário seguir os passos abaixo: \r\n"
                                        "1 - Se você está em Rede todos os usuários tem que sair do sistema. \r\n"
                                        "2 - Ao final da Restauração o Sistema será desligado automaticamente.")
            : inicio() + QStringLiteral(", para realizar a restauração se você estiver em rede será necessário que todos "
                                        "os usuários fechem o sistema !!!");
    const QString escolha = QStringLiteral("\r\nSim: todos já saíram, restaurar agora. Não: cancelar a restauração "
                                           "sem alterar nenhum arquivo.");
    // A normal window, not kept on top: the user may go and close the others.
    if (Mensagem(aviso + escolha, QStringLiteral("Atenção"), QStringLiteral("?"), 1234) == u"NAO") return;
    // The script kind was already checked when its items were marked, so only archives are looked
    // for here, right before the run.
    if (formato_ == FormatoBackup::Zip) {
        // An archive gone from the folder is named and left out; the others go on.
        QList<ItemBackup> presentes;
        for (const ItemBackup& item : marcados) {
            const QString arquivo = ArquivoBackup(pasta_, item.tabela, formato_);
            if (QFileInfo::exists(arquivo)) presentes << item;
            else
                Mensagem(QStringLiteral("Atenção: ") + arquivo + QStringLiteral(" não encontrado, não Restaurado."),
                         QStringLiteral("Atenção"), QStringLiteral("OK"));
        }
        // The progress callback indexes marcados, so the list handed to the job and the one it
        // names tables from must be the same reduced list.
        marcados = presentes;
        if (marcados.isEmpty()) return;
    }
    Progresso->setMaximum(qMax(1, int(itens_.size())));
    PnStatus->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResultadoBackup r = ::ExecutaRestauracao(marcados, pasta_, formato_, [&](int feitos, int total) {
        if (feitos >= 0 && feitos < total)
            Atuando->setText(QStringLiteral("Restaurando ") + ArquivoBackup(pasta_, marcados[feitos].tabela, formato_));
        andamento(feitos, total);
    });
    QApplication::restoreOverrideCursor();
    if (r.ferramentaAusente) {
        ferramentaAusente(r.ferramenta, true);
        return;
    }
    // A refusal because of users still in the system carries them in falhas, so this test must
    // come before the general failure test, which would read them as tables. The list and marks
    // stay, ready for another try.
    if (r.recusado) {
        Mensagem(inicio() + QStringLiteral(", a restauração não foi feita pois há usuários usando o sistema (") +
                     r.falhas.join(QStringLiteral(", ")) +
                     QStringLiteral("), peça que todos fechem o sistema e tente novamente !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return;
    }
    {
        // Rows and items are emptied together so that their positions never disagree, with the
        // signals held back meanwhile.
        const QSignalBlocker bloqueio(Box);
        Box->clear();
        itens_.clear();
    }
    TituloArquivos->setText(titulo() + QStringLiteral(" Total = 0"));
    // One failure is enough to end here, and so is a run that did no table at all even with falhas
    // empty. The code below runs only when something was restored and nothing failed.
    if (!r.falhas.isEmpty() || r.feitas == 0) {
        // Nothing was put in place: the current data stand as they were.
        Mensagem(inicio() + QStringLiteral(", a restauração não foi feita e os arquivos atuais continuam como "
                                           "estavam. Não foi possível restaurar: ") +
                     r.falhas.join(QStringLiteral("; ")),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return;
    }
    if (formato_ == FormatoBackup::Zip) {
        // Written before the process ends, since nothing after EncerraProcesso can be counted on
        // to run.
        GravaMarcaRestauracao(base_);
        Mensagem(inicio() + QStringLiteral(" O Sistema será Desligado agora, depois pode reativa-lo !!! Tecle (Enter)."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        DesligaTemporizadores();
        EncerraProcesso(0);
        return;
    }
    Mensagem(inicio() + QStringLiteral(" a restauração foi efetivado constate isso verificando os dados do arquivo "
                                       "restaurado !!! Tecle (Enter)."),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    const QString verifica =
        Mensagem(QStringLiteral("  ") + inicio() +
                     QStringLiteral(", deseja fazer a verificação de arquivos agora ? isso é importantissimo se nao fizer "
                                    "agora você deverá fazer isso depois indo em utilitários e fazer ordenação de "
                                    "arquivos !!!"),
                 QStringLiteral("Importante responder !!!"), QStringLiteral("?"));
    if (verifica == u"SIM") {
        // The mark is recorded before the version check and stays even if that check fails.
        GravaMarcaRestauracao(base_);
        // The warning appears only when AtualizaVersao ran and returned false; without a
        // GenericoDb object the step is skipped silently.
        if (GenericoDb && !GenericoDb->AtualizaVersao(VersaoSistema, QStringLiteral("configversao"),
                                                      QStringLiteral("VersaoZelvarErp"), QStringLiteral("configversao"),
                                                      QStringLiteral("VersaoRedeZelvarErp"), 400))
            Mensagem(inicio() + QStringLiteral(", a verificação de arquivos não foi feita: faça-a depois indo em "
                                               "utilitários e fazendo a ordenação de arquivos !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
    }
    close();
}

// Escape is consumed here even when it cannot close the form, so it goes no further during a job;
// other keys keep their usual handling.
void TBackupScript::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (Saida->isEnabled() && !trabalhando_) close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TBackupScript::closeEvent(QCloseEvent* e) {
    // A job running inside this form's loop must finish first.
    if (trabalhando_) {
        // Covers each way of closing, including the window's own button, which habilita does not
        // disable.
        e->ignore();
        return;
    }
    PnBackup->hide();
    QWidget::closeEvent(e);
}

namespace {

// The match is exact and in lower case. ClasseDoMenu trims and lowers the option before calling,
// so " ZIP " there gives TBackupArq.
QString ClasseBackup(const QString& tipoBackup) {
    return tipoBackup == u"zip" ? QStringLiteral("TBackupArq") : QStringLiteral("TBackupScript");
}

// The menu's form unless the module always keeps the script kind.
QString ClasseDoMenu() {
    if (NomeModulo == u"ZELVARCASTELLANY" || NomeModulo == u"TOBRIX ERP") return QStringLiteral("TBackupScript");
    return ClasseBackup(TipoBackup.trimmed().toLower());
}

// Creates the form and runs it through to its closing. If the class cannot be created or is of
// another type, nothing opens and the caller is not told.
void AbreBackup(const QString& classe, const QString& tipo, const QString& base) {
    auto* form = qobject_cast<TBackupScript*>(CriaFormulario(classe));
    if (!form) return;
    form->BackupGenerico(tipo, base);
}

} // namespace

void RegistraTelasBackup() {
    for (const QString& classe : {QStringLiteral("TBackupScript"), QStringLiteral("TBackupArq")}) {
        // The class name is captured by value because the factory runs long after this loop's
        // variable is gone.
        RegistraFormulario(classe, [classe]() -> QWidget* {
            TBackupScript* f = classe == u"TBackupArq" ? new TBackupArq : new TBackupScript;
            // The form deletes itself once it closes, so no one may keep its pointer after
            // BackupGenerico returns.
            f->setAttribute(Qt::WA_DeleteOnClose);
            return f;
        });
        RegistraEntrada(classe, QStringLiteral("BackupGenerico"), [](QWidget* form, const PedidoEntrada& pedido) {
            auto* atual = qobject_cast<TBackupScript*>(form);
            // A call without arguments means a backup by hand.
            const QString tipo = pedido.argumentos.value(0, QStringLiteral("1"));
            const QString base = JuntaCaminho(DriveSistema, PastaSistema);
            // The menu always names the script form; the zip form answers
            // when the option asks for it.
            const QString classeCerta = ClasseDoMenu();
            // Compares the kind the menu wants with the kind of the form received. If the option
            // says zip and a script form came, that form is dropped and a zip one opened;
            // AbreBackup calls BackupGenerico directly, so this entry is not entered again.
            if (atual && (classeCerta == u"TBackupArq") != (atual->formato() == FormatoBackup::Zip)) {
                // Deletion is left to the event loop because the form may still be in use by the
                // code that called this entry.
                atual->deleteLater();
                AbreBackup(classeCerta, tipo, base);
                return;
            }
            if (atual) atual->BackupGenerico(tipo, base);
        });
    }
    // Returns false when a backup form is already open and true once a new one was asked for. True
    // says nothing about the copy's success, and it comes back only after the modal form has
    // closed.
    BackupGenericoGancho = [](const QString& tipoBackup, int modo, const QString& drive, const QString& pasta) {
        const QString classe = ClasseBackup(tipoBackup);
        if (FormBackupAberto(tipoBackup)) return false;
        AbreBackup(classe, QString::number(modo), JuntaCaminho(drive, pasta));
        return true;
    };
    // The kind is ignored on purpose of the check: a visible form of either class counts as open,
    // so a script and a zip job do not run side by side.
    FormBackupAbertoGancho = [](const QString&) {
        for (const QString& c : {QStringLiteral("TBackupScript"), QStringLiteral("TBackupArq")}) {
            QWidget* w = InstanciaFormulario(c);
            // An instance that exists but is hidden does not count as open.
            if (w && w->isVisible()) return true;
        }
        return false;
    };
}
