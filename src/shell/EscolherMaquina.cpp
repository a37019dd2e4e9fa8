/*
 * Assigns this workstation a number made of a letter and a digit, and keeps the server's list of
 * numbers already taken. RegistraNumeroMaquina does the work without showing the dialog: it claims
 * or confirms the row in maquinarede, then points the session at the tables of that number and
 * stamps rows that have no machine. TFrmEscolherMaquina collects the choice, turns the result into
 * messages and also lists and deletes registrations. InstalaEscolhaMaquina connects the dialog to
 * the rest of the program through a hook. The server connection comes from FormProceda, which may
 * be null.
 */
#include "shell/EscolherMaquina.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "common/telas/ZelvarProgresso.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "common/Sessao.h"
#include "core/Globais.h"
#include "schema/MaquinaTabelas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/db/ErroBanco.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "schema/EsquemaMaquina.h"
#include "schema/EsquemaUsuarios.h"
#include "schema/MotorTabelas.h"
#include "platform/ui/ImageGen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The chooser opens before anyone signs in: with no user name to address,
// the message starts as a sentence of its own instead of with a comma.
QString AoUsuario(const QString& resto) {
    if (!UsuarioLogado.isEmpty()) return UsuarioLogado + resto;
    // Strips leading commas and blanks, then capitalises: ", defina primeiro" becomes "Defina
    // primeiro", while ", [a3] já está em uso" becomes "[a3] já está em uso", as a bracket has no
    // upper case.
    QString frase = resto;
    while (frase.startsWith(u',') || frase.startsWith(u' ')) frase.remove(0, 1);
    if (!frase.isEmpty()) frase[0] = frase.at(0).toUpper();
    return frase;
}

// Prefers the program's own date and uses the clock of the computer only while DataHoje is not
// valid.
QString Hoje() { return DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate()); }

// Looks the index up by name in the current schema. A unique index under another name would not
// count, so this name must match the one GaranteMaquinaRede creates.
bool TemChaveUnica(Conexao& rede) {
    return !ValorSql(QStringLiteral("select index_name from information_schema.statistics where table_schema=database()"
                                    " and table_name='maquinarede' and index_name='MaquinaUnica' limit 0,1"),
                     &rede)
                .isEmpty();
}

// Rows of even position light yellow, the current cell yellow with black text.
class PinturaGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        // The option arrives const, so the palette is changed on a copy. Both state flags are
        // needed for the strong yellow: a cell that is selected without having the focus keeps the
        // usual highlight.
        QStyleOptionViewItem o(opcao);
        if (opcao.state & QStyle::State_HasFocus && opcao.state & QStyle::State_Selected) {
            p->fillRect(o.rect, QColor(255, 255, 0));
            // The base paint draws over the fill with the highlight colour, so the palette has to
            // carry the same yellow.
            o.palette.setColor(QPalette::HighlightedText, Qt::black);
            o.palette.setColor(QPalette::Highlight, QColor(255, 255, 0));
        } else if ((indice.row() + 1) % 2 == 0) {
            p->fillRect(o.rect, QColor(255, 255, 170));
        }
        QStyledItemDelegate::paint(p, o, indice);
    }
};

// Draws the button's face into a pixmap of the button's own size. The rectangle starts at 1,1 and
// measures 68 by 38, which leaves a one-pixel margin inside 70 by 40 for the outline.
TImageGen* Botao(QWidget* pai, const char* nome, const QString& dica, const QString& texto, const QColor& cor) {
    auto* b = new TImageGen(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setFixedSize(70, 40);
    QPixmap pm(b->size());
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(cor.darker(140));
    g.drawRoundedRect(QRectF(1, 1, 68, 38), 5, 5);
    g.setPen(Qt::white);
    g.drawText(pm.rect(), Qt::AlignCenter, texto);
    // Ends the painting before the pixmap is handed to the button, so no painter is still active
    // on it when it is passed on.
    g.end();
    b->setPicture1(pm);
    return b;
}

} // namespace

// The list is split once and shared by reference. The literal pieces are joined by the language,
// so each piece except the last must end in a blank; without it "atendcli" and "producao" would
// become one name. It holds 49 names, a total that RegistraNumeroMaquina repeats in its progress
// texts.
const QStringList& TabelasCarimboMaquina() {
    static const QStringList t = QStringLiteral(
        "transito hstconta movihst oshst bens bensdet dethst produtos matphst prochst email concluid andamhs atendcli "
        "producao prodhst lembrete lembreteHst posvenda cozinha radiog radioghst fotorad fotoradhst radiogdt radiogdthst "
        "prodthst moviment movdet sindicatoprocesso Selecao telsureceita grademovimento vendadet osdet os recpag "
        "recpageco sindicatodocumento venda danfe serie seriecp serievn ittrans matprima processo osdethst andamat")
                                     .split(u' ');
    return t;
}

// May be called repeatedly: it ends early when the key is already there. The table has to come
// first, since the index is added to it. If the index cannot be added, for example because two
// rows already share a number, the failure is only logged and the caller continues without that
// protection.
void GaranteMaquinaRede() {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    // The declaration logs what failed; the key check below reads the table.
    if (!ExisteColuna(rede, QStringLiteral("maquinarede"), QStringLiteral("recno")))
        static_cast<void>(CriaMaquinaRede());
    if (TemChaveUnica(rede)) return;
    // Two workstations under one number make their rows indistinguishable on
    // the server: the database itself refuses a second row of a number.
    if (!rede.executa(QStringLiteral("alter table maquinarede add unique index MaquinaUnica (maquina)")))
        RegistraLog(QStringLiteral("Escolher Máquina"),
                    QStringLiteral("maquinarede sem chave única: ") + rede.erro().mensagem);
}

// Runs in two stages. Up to the assignment of NumeroMaquina, a refusal or failure returns at once
// and leaves the session's number as it was. After that point failures no longer change the
// result, which is Registrado for a new row and Confirmado for one this workstation already held.
ResultadoEscolhaMaquina RegistraNumeroMaquina(const QString& letra, const QString& digito, const QString& assinatura) {
    if (letra.trimmed().isEmpty()) return ResultadoEscolhaMaquina::SemLetra;
    if (digito.trimmed().isEmpty()) return ResultadoEscolhaMaquina::SemNumero;
    if (!FormProceda) return ResultadoEscolhaMaquina::Falha;
    // Letter "A" and digit "3" give "a3"; the lower case keeps one spelling for the row and for
    // the table names built from it.
    const QString numero = letra.trimmed().toLower() + digito.trimmed();
    Conexao& rede = FormProceda->ZelvarRede;
    // Must precede the query, which reads the table, and the insert, which relies on its unique
    // key.
    GaranteMaquinaRede();

    QString recno, serie;
    bool achou = false;
    {
        // The query lives only inside this block, so the values needed later are copied out as
        // text before it is destroyed.
        Consulta q(&rede, QStringLiteral("QueryMaquina"));
        if (!AbreSql(q, rede, QStringLiteral("select recno,numeroserie,maquina from maquinarede where maquina=") + Aspas(numero)) ||
            !q.ativo())
            return ResultadoEscolhaMaquina::Falha;
        if (!q.vazio()) {
            achou = true;
            recno = q.campo(u"recno").comoTexto();
            serie = q.campo(u"numeroserie").comoTexto();
        }
    }
    ResultadoEscolhaMaquina resultado;
    // A number found under another signature is refused before anything is written to its row.
    if (achou && serie != assinatura) return ResultadoEscolhaMaquina::EmUso;
    if (achou) {
        // Confirming renews only the date and the operator; the number and the signature stay as
        // they are.
        if (!ExecutaSql(QStringLiteral("update maquinarede set data= ") + DataSql(Hoje()) + QStringLiteral(",operador=") +
                            Aspas(UsuarioLogado) + QStringLiteral(" where ") + QStringLiteral("recno=") + Aspas(recno),
                        &rede))
            return ResultadoEscolhaMaquina::Falha;
        resultado = ResultadoEscolhaMaquina::Confirmado;
    } else {
        // Another workstation may take the number between the check and the
        // insert: the unique key refuses the second one.
        if (!ExecutaSql(QStringLiteral("insert into maquinarede (data, numeroserie, maquina, operador) VALUES (") +
                            DataSql(Hoje()) + QStringLiteral(", ") + Aspas(assinatura) + QStringLiteral(", ") + Aspas(numero) +
                            QStringLiteral(", ") + Aspas(UsuarioLogado) + u')',
                        &rede, false)) {
            // Reads who holds the number after the failed insert. A different signature means
            // another workstation got there first, so the answer is EmUso. No row, or a row with
            // this same signature, means the insert failed for another reason, and the answer is
            // Falha.
            const QString outro = ValorSql(
                QStringLiteral("select numeroserie from maquinarede where maquina=") + Aspas(numero), &rede);
            return !outro.isEmpty() && outro != assinatura ? ResultadoEscolhaMaquina::EmUso : ResultadoEscolhaMaquina::Falha;
        }
        resultado = ResultadoEscolhaMaquina::Registrado;
    }

    // Reached only once the server row has been inserted or renewed, so a rejected choice never
    // gets here.
    NumeroMaquina = numero;
    // Only clears the last machine's copy; CriaMaq makes it anew and tells.
    (void)ExecutaSqlLocal(QStringLiteral("drop table if exists maq"));
    static_cast<void>(CriaMaq());  // a number not stored is shown by CriaMaq
    // For "a3" the three names become "configgrla3", "cfgrlbloba3" and "marcaa3". They must be set
    // before the check below, which looks for the table under the new name.
    TabelaConfigGrl = QStringLiteral("configgrl") + numero;
    TabelaCfgrlBlob = QStringLiteral("cfgrlblob") + numero;
    TabelaMarca = QStringLiteral("marca") + numero;
    // The declaration logs what failed; the update below reports the table
    // still missing.
    if (!ExisteColuna(FormProceda->ZelvarLocal, TabelaConfigGrl, QStringLiteral("recno")))
        static_cast<void>(CriaConfigMaq());
    // Shown by the executor when it fails; the session runs with the number
    // chosen, and the next choice writes it again.
    (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set numerocaixa=") +
                          Aspas(numero));

    FormProceda->MostrarAvisoProcesso(QStringLiteral("Aguarde um instante - 01/49"));
    // The names are set whatever became of the per-machine tables, whose
    // failures were logged.
    static_cast<void>(NomesTabelasMaquina());
    const QStringList& tabelas = TabelasCarimboMaquina();
    for (int i = 0; i < tabelas.size(); ++i) {
        // The index starts at 0, so the texts run from 00/49 to 48/49. The total is written out by
        // hand and has to follow any change in the length of the list.
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Não Interrompa - ") + ZerosEsquerda(i, 2) + QStringLiteral("/49"));
        // A table this installation does not have is skipped, not created.
        if (!ExisteColuna(rede, tabelas[i], QStringLiteral("maquina"))) continue;
        // Logged by the executor when it fails; the same condition finds the
        // rows without a machine at the next choice.
        (void)ExecutaSql(QStringLiteral("update ") + tabelas[i] + QStringLiteral(" set maquina=") + Aspas(numero) +
                             QStringLiteral(" where maquina is null or maquina=") + Aspas(QString()),
                         &rede, false);
    }
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    FormProceda->MostrarAvisoProcesso(QString());
    return resultado;
}

void InstalaEscolhaMaquina() {
    // Stores a function that builds a new dialog on each call and reads NumeroMaquina at that
    // moment, not at installation. Nothing deletes the dialog here because it deletes itself.
    EscolheMaquinaGancho = [] {
        auto* f = new TFrmEscolherMaquina;
        f->Executar(NumeroMaquina);
    };
}

// ---- the form ----------------------------------------------------------------------------------

TFrmEscolherMaquina::TFrmEscolherMaquina(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FrmEscolherMaquina"));
    setWindowTitle(QStringLiteral("Escolher Máquina"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog deletes itself when it closes, so it has to be created with new; an instance on
    // the stack would be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without FormProceda the query gets no connection; Prepara then returns before opening it.
    maquinarede_ = new Consulta(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("Maquinarede"));

    auto* g = new QGridLayout(this);
    CbLetra = new QComboBox(this);
    CbLetra->setObjectName(QStringLiteral("CbLetra"));
    for (char c = 'a'; c <= 'z'; ++c) CbLetra->addItem(QString(QChar::fromLatin1(c)));
    // A combo box selects its first item as soon as one is added. Clearing the choice leaves the
    // text empty, so an untouched box is reported as SemLetra instead of silently counting as "a";
    // the digit box is cleared for the same reason.
    CbLetra->setCurrentIndex(-1);
    CbNumero = new QComboBox(this);
    CbNumero->setObjectName(QStringLiteral("CbNumero"));
    for (char c = '0'; c <= '9'; ++c) CbNumero->addItem(QString(QChar::fromLatin1(c)));
    CbNumero->setCurrentIndex(-1);
    g->addWidget(new QLabel(QStringLiteral("Letra"), this), 0, 0);
    g->addWidget(CbLetra, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Número"), this), 0, 2);
    g->addWidget(CbNumero, 0, 3);

    g->addWidget(new QLabel(QStringLiteral("Máquinas ativadas"), this), 1, 0, 1, 4);
    DbgGeral = new QTableView(this);
    DbgGeral->setObjectName(QStringLiteral("DbgGeral"));
    DbgGeral->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgGeral->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view does not take ownership of a delegate, so passing the view as parent is what gets
    // it deleted.
    DbgGeral->setItemDelegate(new PinturaGrade(DbgGeral));
    g->addWidget(DbgGeral, 2, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("serial da máquina"), this), 3, 0, 1, 4);
    MemoSerie = new QPlainTextEdit(this);
    MemoSerie->setObjectName(QStringLiteral("MemoSerie"));
    MemoSerie->setReadOnly(true);
    MemoSerie->setFixedHeight(48);
    g->addWidget(MemoSerie, 4, 0, 1, 4);

    BtSiga = Botao(this, "BtSiga", QStringLiteral("Executar"), QStringLiteral("Executar"), QColor(30, 120, 60));
    BtSair = Botao(this, "BtSair", QStringLiteral("Sair"), QStringLiteral("Sair"), QColor(150, 30, 30));
    BtExcluir = Botao(this, "BtExcluir", QStringLiteral("Excluir máquina ( Alt + &E )"), QStringLiteral("Excluir"),
                      QColor(29, 63, 116));
    BtExcluir->setShortcut(QKeySequence(QStringLiteral("Alt+E")));
    auto* h = new QHBoxLayout;
    for (auto* b : {BtSiga, BtExcluir, BtSair}) h->addWidget(b);
    g->addLayout(h, 5, 0, 1, 4);
    connect(BtSiga, &QAbstractButton::clicked, this, [this] {
        // AbortoSilencioso ends the action quietly and must be stopped here, because exceptions
        // may not travel through Qt's event handling. Other exception types are not caught.
        try {
            BtSigaClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(BtExcluir, &QAbstractButton::clicked, this, [this] {
        try {
            BtExcluirClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(BtSair, &QAbstractButton::clicked, this, &QDialog::close);
    resize(460, 420);
}

TFrmEscolherMaquina::~TFrmEscolherMaquina() {
    delete maquinarede_;
}

// Sets the title before testing FormProceda, so without it the dialog still opens, with an empty
// grid. The table is ensured before it is read, and the rows come most recent first.
void TFrmEscolherMaquina::Prepara(const QString& numeroAtual) {
    setWindowTitle(numeroAtual.isEmpty()
                       ? QStringLiteral(" Definir número da máquina [ Nenhum número atualmente ]")
                       : QStringLiteral(" Definir número da máquina.  [ Atualmente = ") + numeroAtual + QStringLiteral(" ]"));
    if (!FormProceda) return;
    GaranteMaquinaRede();
    AbreSql(*maquinarede_, FormProceda->ZelvarRede, QStringLiteral("select * from maquinarede order by data desc"));
    // Built only once; a later call reuses the model over the reopened query. The connection must
    // follow setModel, which creates the selection model it listens to, and setting a model again
    // would replace that object and lose the connection.
    if (!modelo_) {
        modelo_ = new ModeloConsulta(maquinarede_, this);
        modelo_->setColunas({QStringLiteral("maquina"), QStringLiteral("data"), QStringLiteral("operador")});
        modelo_->setTitulo(QStringLiteral("maquina"), QStringLiteral("Máquina"));
        modelo_->setTitulo(QStringLiteral("data"), QStringLiteral("Data"));
        modelo_->setTitulo(QStringLiteral("operador"), QStringLiteral("usuário"));
        DbgGeral->setModel(modelo_);
        connect(DbgGeral->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { AtualizaSerie(); });
    }
    AtualizaSerie();
}

// Moves the query to the selected row and shows its serial text. With no current row it takes the
// first, and it clears the box when the query is closed or empty or the move fails.
void TFrmEscolherMaquina::AtualizaSerie() {
    const int linha = DbgGeral->currentIndex().isValid() ? DbgGeral->currentIndex().row() : 0;
    // Grid rows count from 0 and query records from 1, so grid row 2 is record 3.
    if (maquinarede_->ativo() && !maquinarede_->vazio() && maquinarede_->vaiPara(linha + 1))
        MemoSerie->setPlainText(maquinarede_->campo(u"numeroserie").comoTexto());
    else
        MemoSerie->clear();
}

void TFrmEscolherMaquina::Executar(const QString& numeroAtual) {
    Prepara(numeroAtual);
    // Blocks until the dialog closes. Because of delete-on-close the object is gone when exec
    // returns, so no member may be used after this call.
    exec();
}

void TFrmEscolherMaquina::BtSigaClick() {
    const QString letra = CbLetra->currentText(), digito = CbNumero->currentText();
    // The whole registration runs inside this expression; the cases only report its result. Every
    // refusal returns with the dialog still open, so the user can choose again.
    switch (RegistraNumeroMaquina(letra, digito, AssinaturaMaquina)) {
    case ResultadoEscolhaMaquina::SemLetra:
        Mensagem(AoUsuario(QStringLiteral(", defina primeiro a letra da máquina !!!")), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 0, 0, 0, CbLetra);
        return;
    case ResultadoEscolhaMaquina::SemNumero:
        Mensagem(AoUsuario(QStringLiteral(", defina primeiro o número da máquina !!!")), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 0, 0, 0, CbNumero);
        return;
    case ResultadoEscolhaMaquina::EmUso:
        Mensagem(AoUsuario(QStringLiteral(", [") + letra.toLower() + digito + QStringLiteral("] já está em uso !!!")),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, CbLetra);
        return;
    // Shows no message of its own and leaves the dialog open.
    case ResultadoEscolhaMaquina::Falha:
        return;
    case ResultadoEscolhaMaquina::Registrado:
    case ResultadoEscolhaMaquina::Confirmado:
        break;
    }
    // Only Registrado and Confirmado arrive here, and the query is closed before the dialog.
    maquinarede_->fecha();
    close();
}

void TFrmEscolherMaquina::BtExcluirClick() {
    if (!maquinarede_->ativo() || maquinarede_->vazio())
        Mensagem(AoUsuario(QStringLiteral(", não existem dados para excluir !!!")), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 0, 0, 0, DbgGeral);
    const int linha = DbgGeral->currentIndex().isValid() ? DbgGeral->currentIndex().row() : 0;
    maquinarede_->vaiPara(linha + 1);
    // The number shown in the question and the key used by the delete are both copied from the
    // same record before the user answers.
    const QString maquina = maquinarede_->campo(u"maquina").comoTexto();
    const QString recno = maquinarede_->campo(u"recno").comoTexto();
    if (Mensagem(AoUsuario(QStringLiteral(", deseja excluir a máquina [") + maquina + QStringLiteral("] ?")),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM") {
        // Shown by the executor when it fails; the list is reread and shows
        // the machine still there.
        (void)ExecutaSql(QStringLiteral("delete from maquinarede where recno=") + Aspas(recno));
        AbreSql(*maquinarede_, FormProceda->ZelvarRede, QStringLiteral("select * from maquinarede order by data desc"));
        // The rows have changed after the reread, so the serial text is refreshed to match the
        // current row.
        AtualizaSerie();
    }
    DbgGeral->setFocus();
}

void TFrmEscolherMaquina::keyPressEvent(QKeyEvent* e) {
    // Runs before the key is examined, so each key press that reaches the dialog restarts the
    // timer, Escape and Enter included.
    if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter acts as the execute button from wherever the key reaches the dialog. Returning without
    // calling the base class keeps QDialog from also applying its own Enter handling to a default
    // button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        try {
            BtSigaClick();
        } catch (const AbortoSilencioso&) {
        }
        return;
    }
    QDialog::keyPressEvent(e);
}
