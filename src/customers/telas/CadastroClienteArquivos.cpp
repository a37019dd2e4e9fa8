// The customer register's file buttons: the customer's document in the
// cloud FTP space, the clone of the current customer, and the hand-overs to
// the contract printing and the SMS form.

#include "customers/telas/CadastroClienteApoio.h"
#include "common/telas/PecasCadastro.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "customers/ArquivosCliente.h"
#include "customers/FiltroClientes.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QUrl>

using namespace cadastro_cliente;

// Builds the register's extra buttons, its cloud tab and its picture tab, and carries out what
// they ask for. The cloud actions and the hand-overs to other forms read the current customer,
// minimise the window, let the other side work and then maximise it again. Pictures of the
// customer all end in gravaImagem, which needs a stored row, while those of an animal go through
// poeImagemAnimal and the PetAnimal table. Handlers give up by throwing AbortoSilencioso once the
// operator has been told. montaArquivos must have run first, since the handlers look up its
// widgets and its entries in Abas.
void TCadastroCliente::montaArquivos() {
    if (auto* barra = qobject_cast<QHBoxLayout*>(findChild<QFrame*>(QStringLiteral("PnIcones"))->layout())) {
        const BotaoCadastro<TCadastroCliente> bts[] = {
            {"BtClienteClonar", "Clonar", "Clonar Cliente ( Alt + N )", &TCadastroCliente::BtClienteClonarClick},
            {"BtContrato", "Contrato", "Impressão de contrato", &TCadastroCliente::BtContratoClick},
            {"BtTorpedo", "SMS", "Enviar SMS", &TCadastroCliente::BtTorpedoClick},
        };
        InsereBotoesCadastro(this, this, barra, Botoes, bts, barra->count() - 2);  // before "Saída" and the stretch
    }
    // The shortcut calls the handler directly, so it asks the button's enabled state itself;
    // otherwise Alt + N would clone while the button is greyed out. The button must already be in
    // Botoes, because the looked-up pointer is used without a check.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_N), this), &QShortcut::activated, this, Protegido([this] {
                if (Botoes.value(QStringLiteral("BtClienteClonar"))->isEnabled()) BtClienteClonarClick();
            }));
    PgFtp = new QWidget(Pagina);
    PgFtp->setObjectName(QStringLiteral("PgFtp"));
    auto* g = new QGridLayout(PgFtp);
    g->addWidget(new QLabel(QStringLiteral("Endereço nuvens"), PgFtp), 0, 0);
    EdFtpEndereco = new QLabel(PgFtp);
    EdFtpEndereco->setObjectName(QStringLiteral("EdFtpEndereco"));
    EdFtpEndereco->setFrameShape(QFrame::StyledPanel);
    g->addWidget(EdFtpEndereco, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Pasta nuvens"), PgFtp), 0, 1);
    EdFtpPasta = new QLabel(PgFtp);
    EdFtpPasta->setObjectName(QStringLiteral("EdFtpPasta"));
    EdFtpPasta->setFrameShape(QFrame::StyledPanel);
    g->addWidget(EdFtpPasta, 1, 1);
    auto* b = new QHBoxLayout;
    const struct {
        const char *nome, *texto, *dica, *direito;
        std::function<void()> acao;
    } bts[] = {
        {"BtNetEnviar", "Enviar", "Enviar arquivo para area nuvens", "clientenuvemenviar", [this] { BtNetEnviarClick(); }},
        {"BtNetTrazer", "Trazer", "Trazer arquivos das nuvens", "clientenuvemtrazer", [this] { BtNetTrazerClick(); }},
        {"BtNetVer", "Ver", "Ver arquivo na pasta local", "clientenuvemver", [this] { BtNetVerClick(); }},
        {"BtNetRemover", "Remover", "Remover arquivo das nuvens", "clientenuvemremover", {}},
    };
    // The right's name travels on the button as the property "direito". The tab-change handler
    // further down reads it back, so a new entry in the table gets its permission check without
    // more code.
    for (const auto& d : bts) {
        auto* bt = new QPushButton(S(d.texto), PgFtp);
        bt->setObjectName(S(d.nome));
        bt->setToolTip(S(d.dica));
        bt->setProperty("direito", S(d.direito));
        if (d.acao) connect(bt, &QPushButton::clicked, this, Protegido(d.acao));
        b->addWidget(bt);
    }
    b->addStretch();
    g->addLayout(b, 2, 0, 1, 2);
    g->setRowStretch(3, 1);
    Pagina->addTab(PgFtp, QStringLiteral("Arquivo Nuvens"));

    // The photograph and the signature, each with its file, clipboard and
    // clear buttons.
    auto* fotos = new QWidget(Pagina);
    fotos->setObjectName(QStringLiteral("PgFotos"));
    auto* gf = new QGridLayout(fotos);
    const struct {
        const char *coluna, *imagem, *titulo, *capturar, *adicionar, *limpar;
    } quadros[] = {{"foto", "ImLogo", "Foto", "CapturarFoto", "AdicionarImagem", "LimparImagem"},
                   {"assinatura", "ImAssinatura", "Assinatura", "CapturarAssinatura", "AdicionarAssinatura", "LimparAssinatura"}};
    // Each picture takes one grid column: caption in row 0, image in row 1, buttons in row 2. The
    // photograph lands in column 0 and the signature in column 1.
    int coluna = 0;
    for (const auto& q : quadros) {
        gf->addWidget(new QLabel(S(q.titulo), fotos), 0, coluna);
        auto* imagem = new QLabel(fotos);
        imagem->setObjectName(S(q.imagem));
        imagem->setFrameShape(QFrame::StyledPanel);
        // mostraImagens scales the picture to the label's current size, so the minimum keeps an
        // empty label from shrinking to nothing.
        imagem->setMinimumSize(200, 150);
        imagem->setAlignment(Qt::AlignCenter);
        gf->addWidget(imagem, 1, coluna);
        // The database column's name goes to the buttons, which is how the same three handlers
        // serve both the photograph and the signature.
        auto* bl = botoesImagem(fotos, S(q.coluna), q.capturar, q.adicionar, q.limpar);
        gf->addLayout(bl, 2, coluna);
        ++coluna;
    }
    gf->setRowStretch(3, 1);
    Pagina->addTab(fotos, QStringLiteral("Foto / Assinatura"));
    // mostraImagens finds its page under this key and does nothing while the entry is missing, so
    // the key must stay the same in both places.
    Abas.insert(QStringLiteral("Foto / Assinatura"), fotos);
    // Pictures are read from the database only when their tab is in front; mostraImagens returns
    // at once for the other tabs.
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { mostraImagens(); });
    Abas.insert(QStringLiteral("Arquivo Nuvens"), PgFtp);
    // The account and the rights are read again at each arrival on the tab, so a change made
    // meanwhile shows without reopening the register. Buttons with an empty "direito" keep the
    // state they had.
    connect(Pagina, &QTabWidget::currentChanged, this, [this] {
        if (Pagina->currentWidget() != PgFtp) return;
        const ContaNuvemCliente c = ContaNuvemConfigurada();
        EdFtpEndereco->setText(c.endereco);
        EdFtpPasta->setText(c.pasta);
        for (QPushButton* bt : PgFtp->findChildren<QPushButton*>())
            if (!bt->property("direito").toString().isEmpty()) bt->setEnabled(TemDireito(bt->property("direito").toString()));
    });
}

// Makes the file, clipboard and clear buttons for one picture and tells them apart by the number
// in acao: 0 takes a file, 1 pastes, anything else clears. The layout is returned without a
// parent, so the caller has to add it to its own. The column "animal" leads the same handlers to
// the animal's picture instead of the customer's.
QHBoxLayout* TCadastroCliente::botoesImagem(QWidget* pai, const QString& coluna, const char* capturar,
                                            const char* adicionar, const char* limpar) {
    auto* bl = new QHBoxLayout;
    const struct {
        const char *nome, *texto, *dica;
        int acao;
    } bts[] = {{capturar, "Arquivo", "Pegar Foto de Arquivo", 0},
               {adicionar, "Colar", "Capturar Foto de Câmera", 1},
               {limpar, "Apagar", "Apagar Foto", 2}};
    for (const auto& d : bts) {
        auto* bt = new QPushButton(S(d.texto), pai);
        bt->setObjectName(S(d.nome));
        bt->setToolTip(S(d.dica));
        // The column is captured by copy because the click comes long after this call and its
        // reference argument have ended.
        connect(bt, &QPushButton::clicked, this, Protegido([this, coluna, acao = d.acao] {
                    if (acao == 0) CapturarFotoClick(coluna);
                    else if (acao == 1) AdicionarImagemClick(coluna);
                    else LimparImagemClick(coluna);
                }));
        bl->addWidget(bt);
    }
    return bl;
}

// Hands the file to whatever program the system uses for it. fromLocalFile turns the path into a
// file URL, which keeps drive letters and special characters in the path from being read as parts
// of a URL.
void TCadastroCliente::abreDocumento(const QString& pdf) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
}

// Sends a PDF as the current customer's document. A path passed in skips the file dialog; an empty
// one opens it. Without a customer id nothing happens, since the remote document is tied to that
// id.
void TCadastroCliente::BtNetEnviarClick(const QString& pdfEscolhido) {
    const QString id = texto("id_cliente");
    if (id.trimmed().isEmpty()) return;
    // Out of the way from the choice until the transfer window has closed.
    showMinimized();
    const QString arquivo = pdfEscolhido.isEmpty()
                                ? QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Pdf (*.pdf)"))
                                : pdfEscolhido;
    // A cancelled dialog leaves arquivo empty, so the transfer is never started and enviado is
    // false. The test below therefore looks at both values: cancelling stays quiet, and only a
    // chosen file that did not go through is reported.
    const bool enviado = !arquivo.isEmpty() && EnviaDocumentoCliente(arquivo, id, ContaNuvemConfigurada());
    // The window comes back before the result is judged, so the failure path, which leaves by an
    // exception, does not leave it minimised.
    showMaximized();
    PgFtp->update();
    if (!arquivo.isEmpty() && !enviado) {
        Mensagem(UsuarioLogado + QStringLiteral(", transferência não foi efetivada !!!"), QStringLiteral("Atenção"));
        DbgCliente->setFocus();
        throw AbortoSilencioso();
    }
}

// Fetches the customer's document and opens it. The account is checked first, while the window is
// still up, and the text of what is missing becomes the end of the message. When the transfer
// brings nothing, this method adds no message of its own and only restores the window.
void TCadastroCliente::BtNetTrazerClick() {
    const ContaNuvemCliente c = ContaNuvemConfigurada();
    const QString falta = FaltaContaNuvemCliente(c);
    if (!falta.isEmpty()) {
        Mensagem(UsuarioLogado + falta, QStringLiteral("Atenção"));
        DbgCliente->setFocus();
        throw AbortoSilencioso();
    }
    const QString id = texto("id_cliente");
    showMinimized();
    const bool chegou = TrazDocumentoCliente(id, c);
    showMaximized();
    // The path is put together from the local folder and the customer's file name, so it must
    // agree with the place where TrazDocumentoCliente leaves the file.
    if (chegou) abreDocumento(PastaNuvemClientes() + ArquivoNuvemCliente(id) + QStringLiteral(".pdf"));
    PgFtp->update();
}

// Prefers the copy already on disk and goes to the cloud only when there is none. The download
// runs through BtNetTrazerClick, with its account check and its own opening of the file.
void TCadastroCliente::BtNetVerClick() {
    const QString id = texto("id_cliente");
    const QString pdf = DocumentoLocalCliente(id);
    if (!pdf.isEmpty()) {
        // The enabled state of "BtNetTrazer" stands for the operator's right to download, as set
        // when the tab came to the front. Without it the missing file is reported instead of
        // fetched.
        abreDocumento(pdf);
    } else if (auto* trazer = PgFtp->findChild<QPushButton*>(QStringLiteral("BtNetTrazer")); trazer && trazer->isEnabled()) {
        BtNetTrazerClick();
    } else {
        Mensagem(UsuarioLogado + QStringLiteral(", arquivo [") + ArquivoNuvemCliente(id) +
                     QStringLiteral(".pdf] não encontrado para visualização !!!"),
                 QStringLiteral("Atenção"));
        DbgCliente->setFocus();
    }
    PgFtp->update();
}

// Copies the current customer into a new row whose trade name is the fixed NomeClonePendente. That
// name doubles as a marker: while a row still carries it, no further clone is made. An open edit
// is saved first, and an empty or closed list ends the action without a message.
void TCadastroCliente::BtClienteClonarClick() {
    if (Cliente.estado() != EstadoConsulta::Navegacao) GravarClick();
    if (!Cliente.ativo() || Cliente.vazio()) {
        DbgCliente->setFocus();
        return;
    }
    // Ends in a throw in every case, so the code after a call to it does not run. Before that it
    // moves the list to the unfinished clone, so the operator stands on the row to rename.
    const auto pendente = [this] {
        Mensagem(UsuarioLogado +
                     QStringLiteral(", Existe um Clone gerado pendente de alteração no nome Fantasia, só será possível fazer "
                                    "outro clone depois que essa alteração for ") +
                     QStringLiteral("feita, procure pelo Cliente de Nome Fantasia [CLONE ALTERE AQUI O NOME FANTASIA] e proceda "
                                    "a alteração então volte a tentar fazer novos clones !!!"),
                 QStringLiteral("Atenção"));
        Cliente.localiza(QStringLiteral("fantasia"), NomeClonePendente, LocalizaSemCaixa | LocalizaParcial);
        DbgCliente->setFocus();
        throw AbortoSilencioso();
    };
    // Asked before the question, so the operator is not made to confirm something that will be
    // refused. ClonaCliente can still answer Pendente afterwards, for instance when the marker row
    // appeared while the question was open, and that answer ends the same way.
    if (ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(NomeClonePendente)) == Existencia::Sim)
        pendente();
    if (!Pergunta(UsuarioLogado + QStringLiteral(", deseja clonar este Cliente ?"))) return;
    QString erro;
    const ResultadoClone r = ClonaCliente(FormProceda->ZelvarRede, Cliente, &erro);
    if (r == ResultadoClone::Pendente) pendente();
    if (r == ResultadoClone::Falhou) {
        Mensagem(UsuarioLogado + QStringLiteral(", o clone não foi gerado, nada foi gravado: ") + erro + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        DbgCliente->setFocus();
        throw AbortoSilencioso();
    }
    // The list is narrowed to the rows with the marker name, which puts the new clone in front of
    // the operator for renaming.
    Cliente.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(NomeClonePendente));
    AbreSql(Cliente, FormProceda->ZelvarRede, Cliente.sql());
    CorTituloGrade(DbgCliente, 0x000080, 0xFFFFFF, ColunaOrdem);
    Mensagem(UsuarioLogado + QStringLiteral(", Clone Gerado com Sucesso !!!"), QStringLiteral("Atenção"));
    const QString campo = DbgCliente->campoDaColuna(ColunaOrdem);
    // An empty field name means the column gave nothing to order by, so the previous order is
    // kept.
    if (!campo.isEmpty()) CampoOrdem = campo;
    DbgCliente->setFocus();
}

// Passes the customer's recno to the contract form as its only argument. The value is read before
// the window is minimised and the other form gets control.
void TCadastroCliente::BtContratoClick() {
    const QString recno = texto("recno");
    showMinimized();
    AbreEntrada(QStringLiteral("TZelvarContrato"), PedidoEntrada{QStringLiteral("AtivarContrato"), {recno}, true});
    showMaximized();
}

void TCadastroCliente::BtTorpedoClick() {
    const QString id = texto("id_cliente");
    showMinimized();
    // The arguments are matched by position, so their order must not change. The customer's id
    // goes in twice, once after its column name and once at the end.
    AbreEntrada(QStringLiteral("TGeralTorpedo"),
                PedidoEntrada{QStringLiteral("Executar"),
                              {QStringLiteral("cliente"), QStringLiteral("id_cliente"),
                               QStringLiteral("Comunicação com cliente"), texto("celular"), QStringLiteral("Revenda"),
                               QStringLiteral("id_cliente"), id, QStringLiteral("cliente"), texto("fantasia"), id},
                              true});
    showMaximized();
}

// ---- photo and signature -------------------------------------------------------------------------------

void TCadastroCliente::mostraImagens() {
    // Shows both pictures of the current customer. The page is missing from Abas until
    // montaArquivos has added it, and a page that is not in front is not loaded.
    QWidget* fotos = Abas.value(QStringLiteral("Foto / Assinatura"));
    if (!fotos || Pagina->currentWidget() != fotos) return;
    const QString recno = texto("recno");
    for (const auto& [coluna, nome] : {std::pair{"foto", "ImLogo"}, std::pair{"assinatura", "ImAssinatura"}}) {
        auto* imagem = fotos->findChild<QLabel*>(S(nome));
        // A fresh pixmap for each picture starts out null. With no recno, no row or bytes that are
        // not an image it stays null, and the label is emptied instead of keeping the previous
        // customer's picture.
        QPixmap p;
        if (!recno.isEmpty()) {
            // A query of its own reads the picture, so the list in Cliente keeps its position.
            Consulta q(&FormProceda->ZelvarRede);
            if (AbreSql(q, FormProceda->ZelvarRede,
                        QStringLiteral("select ") + S(coluna) + QStringLiteral(" from cliente where recno=") + Aspas(recno), false) &&
                q.ativo() && !q.vazio())
                p.loadFromData(q.campo(0).comoBytes());
        }
        // The proportions are kept and the smaller fit wins: a picture of 400 by 400 in a label of
        // 200 by 150 is drawn 150 by 150. A null pixmap is set as it is, without scaling.
        imagem->setPixmap(p.isNull() ? QPixmap() : p.scaled(imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// Writes a file into the given picture column of the current customer; an empty path is how
// LimparImagemClick asks for the picture to be cleared. Any refusal leaves by AbortoSilencioso, so
// a normal return means the picture was written or there was no stored row to write to.
void TCadastroCliente::gravaImagem(const QString& coluna, const QString& arquivo) {
    // A customer being typed is saved first: the picture belongs to a row.
    if (Cliente.estado() != EstadoConsulta::Navegacao) {
        // Another table may be the active one, for example PetAnimal after an animal's picture, so
        // it is set back to Cliente before the save.
        TabelaAtiva = &Cliente;
        try {
            GravarClick();
        } catch (const AbortoSilencioso&) {
        }
        // The abort of the save is swallowed above and the state decides instead: a customer still
        // in edit was not stored, and the picture must not go on.
        if (Cliente.estado() != EstadoConsulta::Navegacao) throw AbortoSilencioso();
    }
    // Empty or non-numeric text converts to 0, which the next line turns away, so the update is
    // never asked for without a real row.
    const qint64 recno = texto("recno").toLongLong();
    if (recno <= 0) return;
    if (!GravaImagemCliente(FormProceda->ZelvarRede, recno, coluna, arquivo)) {
        Mensagem(UsuarioLogado + QStringLiteral(", a imagem não foi gravada !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        throw AbortoSilencioso();
    }
    // Reads the picture back from the database, so the screen shows what was stored and not the
    // chosen file.
    mostraImagens();
}

// Puts a JPEG, or nothing, into the current animal's picture. With gravar false the change stays
// in the edit for a later save. False comes back only when the save itself failed; true also
// covers the case with no open animal table or no customer, where nothing is touched.
bool TCadastroCliente::poeImagemAnimal(const QByteArray& jpeg, bool gravar) {
    // The animal belongs to a stored customer.
    if (Cliente.estado() != EstadoConsulta::Navegacao) {
        TabelaAtiva = &Cliente;
        try {
            GravarClick();
        } catch (const AbortoSilencioso&) {
        }
        if (Cliente.estado() != EstadoConsulta::Navegacao) throw AbortoSilencioso();
    }
    if (!PetAnimal.ativo() || Cliente.vazio()) return true;
    // Set only now, because saving the customer above makes Cliente the active table.
    TabelaAtiva = &PetAnimal;
    // A customer without animals gets one to hold the picture.
    if (PetAnimal.vazio() && PetAnimal.estado() == EstadoConsulta::Navegacao) PetAnimal.anexa();
    else if (PetAnimal.estado() == EstadoConsulta::Navegacao) PetAnimal.edita();
    // Empty bytes mean "no picture" and are stored as NULL, which is what the clear button relies
    // on.
    if (jpeg.isEmpty()) PetAnimal.campo(u"foto").defineNulo();
    else PetAnimal.campo(u"foto").defineBytes(jpeg);
    // A refusal (say, the new animal has no name yet) keeps the row and its
    // picture in the edit, with the message and the control to fill in; one
    // of the server is told here.
    if (!gravar || PetAnimal.grava()) return true;
    Mensagem(UsuarioLogado + QStringLiteral(", a imagem não foi gravada: ") +
                 MotivoFalhaRegistrada(QStringLiteral("Gravação Animal"), PetAnimal.erro()) + QStringLiteral(" !!!"),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    return false;
}

// Takes a picture from a file for the customer or, with the column "animal", for the current
// animal. A path passed in skips the dialog. The window is minimised around the dialog only for
// the customer's own pictures.
void TCadastroCliente::CapturarFotoClick(const QString& coluna, const QString& arquivoEscolhido) {
    const bool animal = coluna == u"animal";
    QString arquivo = arquivoEscolhido;
    if (arquivo.isEmpty()) {
        if (!animal) showMinimized();
        arquivo = QFileDialog::getOpenFileName(this, QString(), CaminhoPrograma(QStringLiteral("bmp")),
                                               QStringLiteral("JPEG Image File (*.jpg *.jpeg);;Bitmap (*.bmp)"));
        if (!animal) showMaximized();
    }
    // A chosen file that is no longer there is ignored.
    if (arquivo.isEmpty() || !QFile::exists(arquivo)) return;
    if (!animal) {
        gravaImagem(coluna, arquivo);
        return;
    }
    // Converted before poeImagemAnimal is called, so a file that cannot be read as an image does
    // not leave a new, empty animal row in edit.
    const QByteArray jpeg = ImagemComoJpeg(arquivo);
    if (jpeg.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", a imagem não foi gravada !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        throw AbortoSilencioso();
    }
    // The button's action ends here; a picture not saved was told.
    static_cast<void>(poeImagemAnimal(jpeg, true));
}

void TCadastroCliente::AdicionarImagemClick(const QString& coluna) {
    const QImage imagem = QGuiApplication::clipboard()->image();
    if (imagem.isNull()) return;
    // The picture routines take a file path, so the clipboard image goes through a temporary PNG.
    // The file is deleted when this object goes out of scope, so whoever receives the path must
    // finish with it before this method returns.
    QTemporaryFile arquivo(QDir::tempPath() + QStringLiteral("/zelvar-foto-XXXXXX.png"));
    if (!arquivo.open() || !imagem.save(&arquivo, "PNG")) return;
    // Flushes the image and releases the handle so the file can be opened again by name. The name
    // stays valid after closing.
    arquivo.close();
    // The animal's picture waits in its edit for the next save.
    if (coluna == u"animal")
        static_cast<void>(poeImagemAnimal(ImagemComoJpeg(arquivo.fileName()), false));  // not saved here
    else gravaImagem(coluna, arquivo.fileName());
}

void TCadastroCliente::LimparImagemClick(const QString& coluna) {
    if (coluna != u"animal") {
        gravaImagem(coluna, QString());
        return;
    }
    // poeImagemAnimal adds an animal when the customer has none, so without this test clearing a
    // picture would create a row just to hold nothing.
    if (!PetAnimal.ativo() || PetAnimal.vazio()) return;
    // The button's action ends here; a picture not cleared was told.
    static_cast<void>(poeImagemAnimal(QByteArray(), true));
}
