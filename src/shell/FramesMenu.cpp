#include "shell/FramesMenu.h"

#include "common/telas/Calculadora.h"
#include "shell/EscolherMaquina.h"
#include "common/Sessao.h"

#include "core/Direitos.h"
#include "core/Figuras.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "core/Variaveis.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Apresentador.h"
#include "shell/Ajuda.h"
#include "platform/ui/ImageGen.h"
#include "shell/Menu.h"
#include "shell/MenuUtilitarios.h"
#include "shell/SubMenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// ---- environment -------------------------------------------------------------------------

void ExigeNumeroCaixaPadrao() { ExigeNumeroCaixa(); }

AmbienteMenus& Ambiente() {
    static AmbienteMenus a = [] {
        AmbienteMenus m;
        m.sistemaAtivo = [] {
            if (Variaveis && !Variaveis->SistemaAtivo.isEmpty()) return Variaveis->SistemaAtivo;
            return QStringLiteral("Erp");
        };
        m.exigeNumeroCaixa = ExigeNumeroCaixaPadrao;
        m.larguraListaModulos = [] { return LarguraMenuErp; };
        m.assistenteAtivo = [] { return OndrelAtivo; };
        // The main window's timer returns to the login screen once this click is over.
        m.trocaUsuario = [] {
            if (MenuPrincipal && MenuPrincipal->TimerSubMenu) MenuPrincipal->TimerSubMenu->start();
        };
        m.janelaPrincipal = []() -> QWidget* { return MenuPrincipal; };
        m.menuAjuda = [](TImageGen* botao, const QString& nome) {
            MenuAjuda(botao, MenuPrincipal, Qt::RightButton, nome);
        };
        m.abreAjuda = [](const QString& topico, const QString& arquivo) { AbreAjuda(topico, arquivo); };
        m.abreCalculadora = [](const QString& modo) { AbreCalculadora(modo); };
        return m;
    }();
    return a;
}

void ExigeNumeroCaixaMenu() {
    if (Ambiente().exigeNumeroCaixa) Ambiente().exigeNumeroCaixa();
    else ExigeNumeroCaixaPadrao();
}

QString PastaBotoesMenu() {
    QString s = Ambiente().sistemaAtivo ? Ambiente().sistemaAtivo() : QString();
    s = s.toLower().remove(QLatin1Char(' '));
    return s.isEmpty() ? QStringLiteral("erp") : s;
}

// ---- the button table ----------------------------------------------------------------------

BotaoMenu B(int linha, const QString& nome, const QString& dica, const QString& figura, const QString& direito,
            int contexto) {
    BotaoMenu b;
    b.linha = linha;
    b.nome = nome;
    b.dica = dica;
    b.figura = figura;
    b.direito = direito;
    b.contexto = contexto;
    return b;
}

BotaoMenu& BotaoMenu::T(const QString& opener, const QStringList& args) {
    padrao = Padrao::Tabela;
    classe = QStringLiteral("TTabelasAdmin");
    entrada = opener;
    argumentos = args;
    modal = args.contains(QStringLiteral("M"));
    return *this;
}

BotaoMenu& BotaoMenu::F(const QString& cls, int est, const QString& ent, const QStringList& args) {
    padrao = Padrao::Instancia;
    classe = cls;
    estado = est;
    entrada = ent;
    argumentos = args;
    return *this;
}

BotaoMenu& BotaoMenu::N(const QString& componente, int est, const QString& cls, const QString& ent,
                        const QStringList& args) {
    F(cls, est, ent, args);
    padrao = Padrao::Nome;
    guarda = componente;
    return *this;
}

BotaoMenu& BotaoMenu::C(const QString& legenda, int est, const QString& opener, const QStringList& args) {
    T(opener, args);
    padrao = Padrao::Legenda;
    guarda = legenda;
    estado = est;
    return *this;
}

BotaoMenu& BotaoMenu::P(std::function<void(TFrameMenu&, TImageGen*)> f, const QString& alvoDescrito) {
    padrao = Padrao::Proprio;
    acao = std::move(f);
    classe = alvoDescrito;
    return *this;
}

QString BotaoMenu::alvo() const {
    switch (padrao) {
    case Padrao::Nenhum: return QString();
    case Padrao::Proprio: return classe;
    default: return classe + QLatin1Char('.') + (entrada.isEmpty() ? QStringLiteral("Show") : entrada);
    }
}

const QList<DefinicaoMenu>& DefinicoesMenus() {
    static const QList<DefinicaoMenu> todas = [] {
        QList<DefinicaoMenu> d = DefinicoesMenusModulos();
        d << DefinicaoMenuUtil() << DefinicaoMenuRelato() << DefinicaoSubMenu();
        return d;
    }();
    return todas;
}

const DefinicaoMenu* DefinicaoMenuDe(const QString& classe) {
    for (const DefinicaoMenu& d : DefinicoesMenus())
        if (d.classe == classe) return &d;
    return nullptr;
}

// ---- click patterns --------------------------------------------------------------------------

QWidget* CriaEChama(const QString& classe, const QString& entrada, const QStringList& argumentos, bool modal,
                    int estado) {
    // A form closed as the entry's modal window is gone when the entry returns.
    const QPointer<QWidget> form = CriaFormulario(classe);
    ChamaEntrada(form, classe, PedidoEntrada{entrada, argumentos, modal, estado});
    return form;
}

void AbrePadrao(const BotaoMenu& b) {
    const PedidoEntrada pedido{b.entrada, b.argumentos, b.modal, b.estado};
    switch (b.padrao) {
    case Padrao::Tabela:
        CriaEChama(b.classe, b.entrada, b.argumentos, b.modal, b.estado);
        return;
    case Padrao::Legenda:
        if (ProcuraFormTitulo(b.guarda, b.estado, false, QString())) return;
        CriaEChama(b.classe, b.entrada, b.argumentos, b.modal, b.estado);
        return;
    case Padrao::Instancia:
    case Padrao::Nome: {
        QWidget* aberto = nullptr;
        if (b.padrao == Padrao::Instancia) {
            QWidget* f = InstanciaFormulario(b.classe);
            if (f && FormAberto(f, b.estado, true)) aberto = f;
        } else if (FormAbertoNome(b.guarda, b.estado, true)) {
            aberto = InstanciaFormulario(b.classe);
            if (!aberto) return;
        }
        if (aberto) {
            if (b.entradaSempre) ChamaEntrada(aberto, b.classe, pedido);
            return;
        }
        AbreEntrada(b.classe, pedido);
        return;
    }
    case Padrao::Nenhum:
    case Padrao::Proprio:
        return;
    }
}

QString TextoProgramaAusente(const QString& programa, const QString& descricao) {
    return UsuarioLogado + QStringLiteral(", o programa ") + programa + QStringLiteral(" (") + descricao +
           QStringLiteral(") não existe nesta versão do sistema e não será iniciado.");
}

// ---- the frame ----------------------------------------------------------------------------------

TFrameMenu::TFrameMenu(const DefinicaoMenu& definicao, QWidget* pai) : QFrame(pai), definicao_(definicao) {
    setObjectName(definicao_.classe);
    // Only the buttons paint: the main window's background shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    const int lado = definicao_.submenu ? AlturaBotaoPequeno : AlturaBotaoGrande;

    int nLinhas = qMax(1, definicao_.linhas);
    for (const BotaoMenu& b : definicao_.botoes) nLinhas = qMax(nLinhas, b.linha);
    for (int i = 0; i < nLinhas; ++i) {
        auto* pn = new QWidget(this);
        pn->setObjectName(QStringLiteral("Pn%1").arg(i + 1));
        pn->setAttribute(Qt::WA_TranslucentBackground);
        linhas_ << pn;
    }
    int numeroEspaco = 0;
    for (const BotaoMenu& b : definicao_.botoes) {
        auto* bt = new TImageGen(linhas_.at(b.linha - 1));
        bt->setObjectName(b.nome);
        bt->setToolTip(b.dica);
        bt->resize(lado, lado);
        bt->setProperty("direito", b.direito);
        bt->setProperty("alvo", b.alvo());
        bt->setProperty("contexto", b.contexto);
        // The side sub-menu's small buttons are read by their names when their
        // pictures are missing: the name is never cut.
        bt->setProperty("legendaInteira", definicao_.submenu);
        // The form's own picture, until a file replaces it.  A module tile
        // shows the store's picture over its caption, and keeps it under the
        // pointer.
        const QString figura = b.figura.isEmpty() ? b.nome : b.figura.mid(1);
        if (definicao_.submenu) {
            bt->setPicture1(QPixmap::fromImage(FiguraDoPrograma(figura, QSize(lado, lado))));
        } else {
            bt->setProperty("legenda", b.legenda);
            const QSize t = TamanhoFiguraDoBotao(QSize(lado, lado), b.legenda);
            bt->resize(t);
            bt->setPicture1(QPixmap::fromImage(FiguraDoBotao(t, figura, b.legenda, false)));
            bt->setPicture2(QPixmap::fromImage(FiguraDoBotao(t, figura, b.legenda, true)));
        }
        if (b.escondido) bt->setVisible(false);
        QLabel* esp = nullptr;
        if (b.espaco) {
            esp = new QLabel(linhas_.at(b.linha - 1));
            esp->setObjectName(QStringLiteral("Im%1").arg(++numeroEspaco));
            esp->resize(5, lado);
            esp->setVisible(!b.escondido);
        }
        if (b.ajuda) bt->installEventFilter(this);
        connect(bt, &QAbstractButton::clicked, this, [this, bt] { Clique(bt); });
        botoes_ << bt;
        espacos_ << esp;
    }
    setVisible(false);
}

TImageGen* TFrameMenu::botao(const QString& nome) const {
    for (TImageGen* b : botoes_)
        if (b->objectName() == nome) return b;
    return nullptr;
}

QList<TImageGen*> TFrameMenu::botoes() const { return botoes_; }

QWidget* TFrameMenu::linha(int indice) const { return linhas_.value(indice); }

const BotaoMenu* TFrameMenu::dadosBotao(const TImageGen* botao) const {
    const int i = botoes_.indexOf(const_cast<TImageGen*>(botao));
    return i < 0 ? nullptr : &definicao_.botoes.at(i);
}

void TFrameMenu::MontaMenu() {
    // Pictures.
    if (definicao_.carregaFiguras) {
        const QString base = JuntaCaminho(PastaPrograma(), QStringLiteral("btn"), PastaBotoesMenu());
        for (int i = 0; i < botoes_.size(); ++i) {
            const BotaoMenu& b = definicao_.botoes.at(i);
            if (b.figura.isEmpty() || b.figuraMenu) continue;
            // A small button that names itself and is about to be refused keeps
            // its name clear of the mark.
            if (definicao_.submenu)
                botoes_.at(i)->setProperty("cantoMarca", DecideAcaoBotao(b.direito, b.dica) == AcaoBotao::Marca);
            const QString caminho = JuntaCaminho(base, b.figura);
            if (espacos_.at(i)) CarregaImagemBotao(botoes_.at(i), caminho, espacos_.at(i), b.buscaFigura);
            else CarregaImagemBotao(botoes_.at(i), caminho, nullptr, b.buscaFigura);
        }
    }
    if (definicao_.aposFiguras) definicao_.aposFiguras(*this);
    // Rights: after the pictures, so that a permitted button shows even
    //    when its picture is missing.
    for (int i = 0; i < botoes_.size(); ++i) {
        const BotaoMenu& b = definicao_.botoes.at(i);
        if (b.direito.isEmpty()) continue;
        // Each build marks afresh: a rebuilt frame keeps its marks.
        botoes_.at(i)->setToolTip(b.dica);
        // A module tile keeps its caption readable under the refusal: the small
        // mark stays in its corner, where the large one covered the whole tile.
        ConfiguraBotao(botoes_.at(i), b.direito, definicao_.submenu ? QStringLiteral("80") : QStringLiteral("40"));
    }
    if (definicao_.aposMontar) definicao_.aposMontar(*this);
    // Layout.
    posiciona();
    setVisible(true);
}

void TFrameMenu::posiciona() {
    const int altura = definicao_.submenu ? AlturaBotaoPequeno + 14 : AlturaBotaoGrande;
    const int lista = Ambiente().larguraListaModulos ? Ambiente().larguraListaModulos() : LarguraMenu;
    // The side sub-menu lies in the main window's free area, right of the
    // module list; its buttons take the width their names need, so on a
    // narrow screen they flow onto further lines instead of running off it.
    QRect area(0, 0, 1366, 768);
    if (QWidget* pai = parentWidget()) area = pai->rect();
    else if (QScreen* t = QGuiApplication::primaryScreen()) area = t->geometry();
    const int esquerda = definicao_.submenu ? lista + 14 : lista + 30;
    const int limite = definicao_.submenu ? area.width() - esquerda - 14 - definicao_.margemLinha : 0;
    int topo = 0;
    QList<int> larguras;
    for (int l = 0; l < linhas_.size(); ++l) {
        QWidget* pn = linhas_.at(l);
        int x = 0;
        int y = 0;
        int direita = 0;
        for (int i = 0; i < botoes_.size(); ++i) {
            if (definicao_.botoes.at(i).linha != l + 1) continue;
            TImageGen* bt = botoes_.at(i);
            // A spacer goes with its button.
            if (espacos_.at(i)) espacos_.at(i)->setVisible(!bt->isHidden());
            if (bt->isHidden()) continue;
            if (limite > 0 && x > 0 && x + bt->width() > limite) {
                x = 0;
                y += altura;
            }
            bt->move(x, y + (altura - bt->height()) / 2);
            x += bt->width();
            direita = qMax(direita, x);
            if (espacos_.at(i)) {
                espacos_.at(i)->move(x, y);
                x += espacos_.at(i)->width();
            }
        }
        int alturaLinha = y + altura;
        // The user-defined buttons of the utilities menu live on their own row.
        for (QToolButton* b : botoesUsuario) {
            if (b->parentWidget() != pn) continue;
            b->move(x, y);
            x += b->width() + 5;
            alturaLinha = qMax(alturaLinha, y + b->height());
        }
        int largura = x;
        const QString fim = definicao_.fimLinha.value(l);
        if (!fim.isEmpty()) {
            // A hidden end button was never placed: the row ends after its last shown one.
            TImageGen* f = botao(fim);
            if (f && !f->isHidden()) largura = f->x() + f->width() + definicao_.margemLinha;
            else largura = x + definicao_.margemLinha;
            // A row that flowed is as wide as its widest line.
            if (y > 0) largura = qMax(largura, direita + definicao_.margemLinha);
        } else if (l > 0) {
            largura = qMax(largura, larguras.value(0));
        }
        pn->setGeometry(0, topo, largura, alturaLinha);
        larguras << largura;
        topo += alturaLinha + 20;
    }
    int soma = 0;
    for (QWidget* pn : linhas_) soma += pn->height();
    // The row that gives the frame its width, or a wider one: tiles grow with
    // their captions, and a tile beyond the frame's edge would be cut off.
    int largura = larguras.value(definicao_.linhaLargura, larguras.value(0));
    for (int l : larguras) largura = qMax(largura, l);
    if (definicao_.submenu) setGeometry(esquerda, area.height() / 2 - 40, largura, soma + definicao_.alturaExtra);
    else setGeometry(esquerda, 80, largura, soma + definicao_.alturaExtra);
}

void TFrameMenu::Clique(TImageGen* botao) {
    const BotaoMenu* dados = dadosBotao(botao);
    if (!dados || !botao->isEnabled()) return;
    // A copy: a routine may free this frame (the change of user does, later).
    const BotaoMenu b = *dados;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    try {
        if (b.padrao == Padrao::Proprio) {
            if (b.acao) b.acao(*this, botao);
        } else {
            AbrePadrao(b);
        }
    } catch (const AbortoSilencioso&) {
        // The message was shown; the click ends here.
    }
}

bool TFrameMenu::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(evento);
        auto* bt = qobject_cast<TImageGen*>(alvo);
        // The help pop-up answers the right button only.
        if (bt && m->button() == Qt::RightButton) {
            if (Ambiente().menuAjuda) Ambiente().menuAjuda(bt, QStringLiteral("help_zelvar_operacional"));
            return true;
        }
    }
    return QFrame::eventFilter(alvo, evento);
}

// ---- registration ------------------------------------------------------------------------------

TFrameMenu* CriaFrameMenu(const QString& classe, QWidget* pai) {
    const DefinicaoMenu* d = DefinicaoMenuDe(classe);
    return d ? new TFrameMenu(*d, pai) : nullptr;
}

void RegistraFramesMenu(const RegistradorFrame& registra) {
    if (!registra) return;
    for (const DefinicaoMenu& d : DefinicoesMenus()) {
        const QString classe = d.classe;
        registra(classe, [classe](QWidget* pai) -> QWidget* { return CriaFrameMenu(classe, pai); });
    }
}
