/*
 * Draws the program's pictures in memory, writes them to the installation's folders where files
 * are missing, and picks which picture files a button or menu shows. A name is lowered and
 * stripped of its extension, ChaveDaFigura finds its key, and the drawing map, the icon map or a
 * lettered tile supplies the image. TFrmIcones::Executa makes the folders first and then fills
 * them through GravaSeFaltar. EscolheFigurasBotao and EscolheFigurasMenu look on disk, try a
 * download when asked, and fall back to the placeholder. The two maps are built once, on first
 * use, and are read-only afterwards.
 */
#include "core/Figuras.h"

#include "core/Arquivos.h"
#include "core/PastasFiscais.h"
#include "platform/sys/Caminhos.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <utility>

namespace {

// ---- the store's content ----------------------------------------------------------------

// The main set of "bmp/", in writing order.
static const char* const GlifosPrincipais[] = {
    "foto.bmp", "sql.bmp", "certificado.bmp", "avancar.bmp", "deliveryconcluido.bmp", "deliveryfazendo.bmp",
    "deliveryviajando.bmp", "deliverynovopedido.bmp", "expedicao.bmp", "logoingresso.bmp", "fastfood.bmp",
    "procedimento.bmp", "atualiza.bmp", "micro22.bmp", "oculos22.bmp", "bloqueio22.bmp", "camera22.bmp",
    "chave22.bmp", "caminhao22.bmp", "excluir22.bmp", "vendedor22.bmp", "grafico22.bmp", "scanner22.bmp",
    "atualiza22.bmp", "relogio22.bmp", "relogio19.bmp", "rapidez.bmp", "camera.bmp", "corpo.bmp", "dente.bmp",
    "retornar.bmp", "util.bmp", "modulo.bmp", "etiqueta.bmp", "elo.bmp", "info.bmp", "alterar.bmp",
    "contagem.bmp", "handset.bmp", "imtrue.bmp", "imfalse.bmp", "venda.bmp", "f3dbedit.bmp", "cancela.bmp",
    "calculo.bmp", "stop.bmp", "envelope.bmp", "go.bmp", "impfiscal.bmp", "usuario22.bmp", "recebido.bmp",
    "custodia.bmp", "autofalante.bmp", "autofalante22.bmp", "antena22.bmp", "checked.bmp", "unchecked.bmp",
    "obs22.bmp", "casa.bmp", "captura.bmp", "bugs.bmp", "bugs22.bmp", "msdos.bmp", "setup.bmp",
    "proibido.bmp", "Parlex.bmp", "ponto.bmp", "cores.bmp", "fonte.bmp", "email.bmp", "pdf.bmp", "html.bmp",
    "excel.bmp", "internet.bmp", "naofumante.bmp", "profissao.bmp", "smile.bmp", "antena.bmp", "bomba.bmp",
    "fornec.bmp", "cozinhando.bmp", "limpar.bmp", "direitos.bmp", "relogio.bmp", "pasta.bmp", "ventro.bmp",
    "balcao.bmp", "backup.bmp", "tabela.bmp", "dolar.bmp", "ordenar.bmp", "restaura.bmp", "carro.bmp",
    "indicador.bmp", "rejeitado.bmp", "carne.bmp", "mestre.bmp", "check.bmp", "clipot.bmp",
    "agendavisita.bmp", "climkt.bmp", "telefone.bmp", "posvenda.bmp", "standby.bmp", "ip.bmp", "vidro.bmp",
    "quadro.bmp", "simbolobase.bmp", "movimento.bmp", "cozinha.bmp", "fatura.bmp", "baixa.bmp", "log.bmp",
    "converte.bmp", "recibo.bmp", "aperto.bmp", "rateio.bmp", "distribuir.bmp", "boleto.bmp", "ativar.bmp",
    "arquivar.bmp", "trabalhador.bmp", "download.bmp", "clone.bmp", "filtroon.bmp", "filtroof.bmp",
    "filtrar.bmp", "refresh.bmp", "autor.bmp", "chave.bmp", "chaves.bmp", "fone.bmp", "busca.bmp",
    "pdf32.bmp", "siga.bmp", "paraesquerda.bmp", "paradireita.bmp", "parabaixo.bmp", "paracima.bmp",
    "kit.bmp", "replicacaoativa.bmp", "replicacaooff.bmp", "replicacaoon.bmp", "grade.bmp", "master.bmp",
    "saida.bmp", "imposto.bmp", "infox.bmp", "ideia.bmp", "perfil.bmp", "relato.bmp", "contrato.bmp",
    "ata.bmp", "rede.bmp", "grafico.bmp", "grafico48.bmp", "agenda.bmp", "pagar.bmp", "novo.bmp",
    "jornal.bmp", "modulos.bmp", "nfe.bmp", "nfese.bmp", "anote.bmp", "megafone.bmp", "money.bmp",
    "maquina.bmp", "gravar.bmp", "arvore.bmp", "preview.bmp", "print.bmp", "impdedized.bmp", "incluir.bmp",
    "mala.bmp", "barra.bmp", "excluir.bmp", "data.bmp", "help.bmp", "del.bmp", "cancelar.bmp", "desconto.bmp",
    "usuario.bmp", "mediador.bmp", "solucionador.bmp", "informativo.bmp", "usuarios.bmp", "bloqueio.bmp",
    "desbloqueio.bmp", "lista.bmp", "fecharativo.bmp", "fecharinativo.bmp", "compra.bmp", "ficheiro.bmp",
    "tributo.bmp", "natureza.bmp", "finpagar.bmp", "finpagas.bmp", "finreceber.bmp", "finrecebido.bmp",
    "fincompagar.bmp", "fincompagas.bmp", "mesalivre.bmp", "mesaativa.bmp", "mesaconta.bmp", "oculos.bmp",
    "menino.bmp", "transporte.bmp", "Unidade.bmp", "menina.bmp", "scanner.bmp", "noteverde.bmp",
    "notevermelho.bmp", "vendedor.bmp", "internet48.bmp", "vendedor48.bmp", "play48.bmp", "excluir48.bmp",
    "cliente.bmp", "cliente48.bmp", "data48.bmp", "bomba48.bmp", "modulo48.bmp", "estado48.bmp", "estado.bmp",
    "revenda.bmp", "sped.bmp", "sintegra.bmp", "revendapot.bmp", "revenda48.bmp", "usuario48.bmp",
    "contagem48.bmp", "antena48.bmp", "pesquisar48.bmp", "global.bmp", "config.bmp", "zoommais.bmp",
    "zoommais22.bmp", "zoommenus22.bmp", "data22.bmp", "parlexorganizer48.bmp", "parlexorganizer32.bmp",
    "parlexorganizer22.bmp", "semdireito80.bmp", "semdireito40.bmp", "config80.bmp", "config40.bmp",
    "etapa.bmp", "projeto.bmp", "ocorrencia.bmp",
};
// Kept apart from the main set because CriaNewIcones writes them in a step of its own. The files
// keep the capitals given here, while the drawing looks the name up in lower case, so
// "NewPrint.bmp" is drawn from the entry "newprint".
static const char* const GlifosNovos[] = {
   "newcheck.bmp", "newsiga.bmp", "newsaida.bmp", "newlimpa.bmp", "newcancel.bmp", "newlupa.bmp", "newfiltro.bmp", "newrefresh.bmp", "NewPrint.bmp", "NewAlterar.bmp", "NewExcluir.bmp", "NewClonar.bmp", "NewIncluir.bmp", "NewGravar.bmp", "NewExpandir.bmp", "NewContrair.bmp", "NewDownload.bmp", "NewUpload.bmp", "NewMaquina.bmp",
};

// Pictures written as they are stored (kind 4 of the main set).
static const char* const FigurasArmazenadas[] = {
    "moto.bmp", "refrigera.bmp", "fax.bmp", "celular.bmp", "micro.bmp",
    "ScrumTreinamento.jpg", "ScrumComercial.jpg", "ScrumQualidade.jpg", "ScrumSoftware.jpg",
};

// The ONE name map: a stored picture's name (lower case, no extension) to the
// icon of the resources that draws it.  Icons come from the Adwaita theme
// (resources/icones/README); a name the map lacks is drawn as a lettered tile.
const QHash<QString, QString>& MapaFiguras() {
    // Built on the first call and shared from then on. Lookups compare exactly, so the names below
    // must be in lower case, and a name listed twice would keep the icon of its later line because
    // insert replaces.
    static const QHash<QString, QString> mapa = [] {
        QHash<QString, QString> m;
        const struct { const char* icone; const char* nomes; } linhas[] = {
            {"document-new", "novo help incluir newincluir modulo modulos modulo48"},
            {"document-save", "gravar newgravar backup arquivar"},
            {"edit-delete", "excluir excluir22 excluir48 del newexcluir limpar newlimpa"},
            {"document-print", "print newprint impfiscal impdedized impressora"},
            {"document-print-preview", "preview relato relatorio"},
            {"edit-find", "busca pesquisar48 newlupa vidro zoommais zoommais22 filtrar newfiltro filtroon filtroof"},
            {"view-refresh", "refresh newrefresh atualiza atualiza22 restaura converte"},
            {"application-exit", "saida newsaida fecharativo fecharinativo"},
            {"go-previous", "retornar paraesquerda"},
            {"go-next", "avancar paradireita siga newsiga go"},
            {"go-up", "paracima newupload"},
            {"go-down", "parabaixo download newdownload baixa"},
            {"process-stop", "cancela cancelar newcancel stop proibido rejeitado bloqueio bloqueio22"},
            {"accessories-text-editor", "alterar newalterar anote obs22 f3dbedit"},
            {"system-users", "usuario usuario22 usuario48 usuarios vendedor vendedor22 vendedor48 trabalhador mediador"},
            {"contact-new", "cliente cliente48 clipot climkt fornec revenda revenda48 revendapot"},
            {"preferences-system", "config setup config80 config40 global util"},
            {"help-browser", "info infox informativo ideia"},
            {"web-browser", "internet internet48 rede ip antena antena22 antena48"},
            {"mail-message-new", "email envelope mala"},
            {"mail-send", "recebido distribuir"},
            {"x-office-calendar", "data data22 data48 agenda agendavisita parlex parlexorganizer22 "
                                  "parlexorganizer32 parlexorganizer48 relogio relogio19 relogio22 ponto"},
            {"x-office-spreadsheet", "tabela excel grade lista ficheiro"},
            {"x-office-document", "pdf pdf32 html nfe nfese contrato ata jornal recibo fatura sped sintegra"},
            {"accessories-calculator", "calculo dolar money pagar finpagar finpagas finreceber finrecebido "
                                       "fincompagar fincompagas desconto rateio tributo imposto custodia"},
            {"package-x-generic", "contagem48 expedicao compra newmaquina"},
            {"application-certificate", "certificado chave chave22 chaves direitos"},
            {"camera-photo", "foto camera camera22 scanner scanner22 captura"},
            {"call-start", "telefone fone handset celular fax"},
            {"dialog-warning", "bomba bomba48 bugs bugs22"},
            {"emblem-default", "check newcheck imtrue checked deliveryconcluido"},
            {"dialog-information", "informacoes"},
            {"go-home", "casa logobens"},
            {"network-wired", "replicacaoativa replicacaoon replicacaooff"},
            {"printer-printing", "msdos"},
            {"appointment-new", "etapa projeto ocorrencia procedimento"},
            {"edit-copy", "clone newclonar"},
            {"face-smile-big", "smile zadudeze"},
            {"dialog-password", "senha dialog-password"},
            {"folder", "pasta arvore"},
            // Menu tiles whose meaning an icon of the set already carries.
            {"x-office-calendar", "btatividade btagendavisita"},
            {"call-start", "btclientetelemarketing btcontroleligacao"},
            {"mail-message-new", "btmaladireta sysmsg"},
            {"application-certificate", "direito"},
            {"network-wired", "cargaservidor"},
            {"view-refresh", "sincronizar"},
            {"go-up", "ativar"},
            {"accessories-text-editor", "comandosql log"},
        };
        // Each line's names are one text separated by blanks. The split makes one map entry per
        // name, so a new picture needs just its name added to the line of the icon it should use.
        for (const auto& l : linhas)
            for (const QString& nome : QString::fromLatin1(l.nomes).split(u' ', Qt::SkipEmptyParts))
                m.insert(nome, QString::fromLatin1(l.icone));
        return m;
    }();
    return mapa;
}

QColor CorDoNome(const QString& nome) {
    // The hue comes from the lowered name, so a name gets the same colour whatever its capitals.
    // The remainder keeps the hue within the 0 to 359 that fromHsv accepts, and the fixed
    // saturation and value keep the tiles equally strong under a white letter.
    const uint h = qHash(nome.toLower());
    return QColor::fromHsv(int(h % 360), 150, 185);
}

QSize TamanhoDoNome(const QString& base) {
    // The size is read from the end of the name, with or without a state digit after it:
    // "vendedor48" and "vendedor482" both give 48. The larger sizes must come first, because a
    // name ending in "322" also ends in "22"; testing 32 before 22 gives it 32. A name without
    // such an ending is 32 by 32.
    for (int n : {80, 64, 48, 40, 32, 22, 19})
        if (base.endsWith(QString::number(n)) || base.endsWith(QString::number(n) + u'1') ||
            base.endsWith(QString::number(n) + u'2'))
            return {n, n};
    return {32, 32};
}

// ---- drawn glyphs ------------------------------------------------------------------------------
//
// The tiles of the module menus say what they open with a small drawing of
// its subject (a box for stock, a cart for sales, a banknote for the ledgers
// ...), drawn here because the icon set has no such pictures; an accent in a
// corner tells the buttons of one subject apart (paid, to pay, received).

enum class Glifo { Caixa, Carrinho, Pessoa, Moeda, Cedula, Documento, Caminhao, Grafico, Predio, Etiqueta };
// A new value needs a case in the switch of DesenhaAcento, or its disc is painted without a sign.
// Its disc is blue unless the colour test there names it as well.
enum class Acento { Nenhum, Entra, Sai, Confere, Mais, Relogio, Perda, Troca };

// One entry of MapaDesenhos: the subject to draw and the accent laid over it. Buttons of one
// subject share the glyph and differ in the accent alone.
struct Desenho {
    Glifo glifo;
    Acento acento;
};

// Fill and outline of a shape in the tiles' style: a vertical gradient of the
// colour and a darker edge.
void Pincel(QPainter& p, const QRectF& r, const QColor& cor) {
    // The gradient runs over the height of r, so a caller that fills a path passes the path's
    // bounding rectangle to get the full range of shades. The brush and pen stay set on the
    // painter for the shapes drawn next. The edge grows with the shape, 2 pixels at a height of
    // 48, and does not go under 1.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, cor.lighter(125));
    g.setColorAt(1, cor.darker(115));
    p.setBrush(g);
    p.setPen(QPen(cor.darker(150), qMax(1.0, r.height() / 24.0)));
}

void DesenhaCaixa(QPainter& p, const QRectF& r) {
    const QColor papelao(196, 146, 84);
    // The measures are fractions of r, so the box keeps its form at any size. In a square of 100,
    // m is 12 and topo is 28: the front starts at (12, 28), is 76 wide and 64.8 high, and the lid
    // rises from it to y = 12.
    const double m = r.width() * 0.12, topo = r.height() * 0.28;
    const QRectF frente(r.left() + m, r.top() + topo, r.width() - 2 * m, r.height() - topo - m * 0.6);
    QPainterPath tampa;
    tampa.moveTo(frente.topLeft());
    tampa.lineTo(frente.left() + m, r.top() + m);
    tampa.lineTo(frente.right() + m * 0.3, r.top() + m);
    tampa.lineTo(frente.topRight());
    tampa.closeSubpath();
    // The lid takes its gradient from the front's rectangle and is painted first, so the front's
    // edge is drawn over the line where the two meet.
    Pincel(p, frente, papelao.lighter(115));
    p.drawPath(tampa);
    Pincel(p, frente, papelao);
    p.drawRect(frente);
    p.setPen(QPen(papelao.darker(160), qMax(1.0, r.width() / 22.0)));
    const double meio = frente.center().x();
    p.drawLine(QPointF(meio, frente.top()), QPointF(meio, frente.top() + frente.height() * 0.4));
}

void DesenhaCarrinho(QPainter& p, const QRectF& r) {
    const QColor azul(40, 96, 168);
    const double w = r.width(), h = r.height();
    QPainterPath cesto;
    cesto.moveTo(r.left() + w * 0.22, r.top() + h * 0.30);
    cesto.lineTo(r.left() + w * 0.90, r.top() + h * 0.30);
    cesto.lineTo(r.left() + w * 0.80, r.top() + h * 0.62);
    cesto.lineTo(r.left() + w * 0.32, r.top() + h * 0.62);
    cesto.closeSubpath();
    Pincel(p, cesto.boundingRect(), azul);
    p.drawPath(cesto);
    // The handle is an open line. drawPath would close and fill it with the basket's brush if that
    // were still set, so the brush is taken off first and set again for the wheels.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(azul.darker(150), qMax(1.5, w / 16.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath alca;
    alca.moveTo(r.left() + w * 0.06, r.top() + h * 0.18);
    alca.lineTo(r.left() + w * 0.18, r.top() + h * 0.18);
    alca.lineTo(r.left() + w * 0.34, r.top() + h * 0.72);
    alca.lineTo(r.left() + w * 0.84, r.top() + h * 0.72);
    p.drawPath(alca);
    // The wheels change the brush alone and keep the thick blue pen of the handle as their
    // outline.
    p.setBrush(QColor(50, 50, 50));
    const double raio = w * 0.07;
    p.drawEllipse(QPointF(r.left() + w * 0.38, r.top() + h * 0.84), raio, raio);
    p.drawEllipse(QPointF(r.left() + w * 0.78, r.top() + h * 0.84), raio, raio);
}

void DesenhaPessoa(QPainter& p, const QRectF& r) {
    const QColor verde(52, 140, 92);
    const double w = r.width(), h = r.height();
    const QRectF cabeca(r.left() + w * 0.34, r.top() + h * 0.10, w * 0.32, h * 0.32);
    QPainterPath corpo;
    corpo.moveTo(r.left() + w * 0.14, r.bottom() - h * 0.06);
    // Both control points lie at 46% of the height, but the curve does not reach them. In a square
    // of 100 it starts at y = 94 and tops out at 0.25 * 94 + 0.75 * 46 = 58, while the head ends
    // at 42, which leaves a gap as the neck.
    corpo.cubicTo(r.left() + w * 0.14, r.top() + h * 0.46, r.right() - w * 0.14, r.top() + h * 0.46,
                  r.right() - w * 0.14, r.bottom() - h * 0.06);
    corpo.closeSubpath();
    Pincel(p, corpo.boundingRect(), verde);
    p.drawPath(corpo);
    Pincel(p, cabeca, QColor(232, 184, 140));
    p.drawEllipse(cabeca);
}

void DesenhaMoeda(QPainter& p, const QRectF& r) {
    const QRectF c = r.adjusted(r.width() * 0.12, r.height() * 0.12, -r.width() * 0.12, -r.height() * 0.12);
    // The centre of the gradient is moved up and to the left of the coin's centre, so the bright
    // spot sits off centre and the flat circle looks round.
    QRadialGradient g(c.center() - QPointF(c.width() * 0.2, c.height() * 0.2), c.width() * 0.7);
    g.setColorAt(0, QColor(255, 236, 140));
    g.setColorAt(1, QColor(214, 160, 30));
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 105, 10), qMax(1.0, r.width() / 20.0)));
    p.drawEllipse(c);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The sign scales with the coin: in a rectangle of 32 the coin is 24.32 high and the sign 15
    // pixels. The floor of 6 keeps the font size valid on very small tiles, where the product
    // could reach 0.
    f.setPixelSize(qMax(6, int(c.height() * 0.62)));
    p.setFont(f);
    p.setPen(QColor(130, 90, 0));
    p.drawText(c, Qt::AlignCenter, QStringLiteral("$"));
}

void DesenhaCedula(QPainter& p, const QRectF& r) {
    const QColor verde(70, 150, 90);
    const QRectF nota(r.left() + r.width() * 0.06, r.top() + r.height() * 0.26, r.width() * 0.88, r.height() * 0.48);
    // A second note behind the first: a sum of money rather than a coin.
    Pincel(p, nota, verde.darker(120));
    p.drawRoundedRect(nota.translated(-r.width() * 0.04, -r.height() * 0.08), 2, 2);
    Pincel(p, nota, verde);
    p.drawRoundedRect(nota, 2, 2);
    p.setBrush(verde.lighter(150));
    p.drawEllipse(nota.center(), nota.height() * 0.28, nota.height() * 0.28);
}

void DesenhaDocumento(QPainter& p, const QRectF& r) {
    const double w = r.width(), h = r.height();
    const QRectF folha(r.left() + w * 0.20, r.top() + h * 0.06, w * 0.60, h * 0.88);
    const double dobra = w * 0.18;
    QPainterPath pagina;
    pagina.moveTo(folha.topLeft());
    pagina.lineTo(folha.right() - dobra, folha.top());
    pagina.lineTo(folha.right(), folha.top() + dobra);
    pagina.lineTo(folha.bottomRight());
    pagina.lineTo(folha.bottomLeft());
    pagina.closeSubpath();
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QPen(QColor(110, 120, 135), qMax(1.0, w / 24.0)));
    p.drawPath(pagina);
    p.setBrush(QColor(210, 215, 225));
    // The folded corner is left as an open path. Filling closes it into a triangle, and its
    // diagonal needs no line of its own because the outline of the page already runs there.
    QPainterPath canto;
    canto.moveTo(folha.right() - dobra, folha.top());
    canto.lineTo(folha.right() - dobra, folha.top() + dobra);
    canto.lineTo(folha.right(), folha.top() + dobra);
    p.drawPath(canto);
    p.setPen(QPen(QColor(70, 110, 170), qMax(1.0, h / 28.0)));
    // Four text lines at 36, 51, 66 and 81% of the page's height. The last one stops earlier on
    // the right, 0.22 of the width from the edge instead of 0.08, like the end of a paragraph.
    for (int i = 0; i < 4; ++i) {
        const double y = folha.top() + folha.height() * (0.36 + i * 0.15);
        p.drawLine(QPointF(folha.left() + w * 0.08, y), QPointF(folha.right() - w * (i == 3 ? 0.22 : 0.08), y));
    }
}

void DesenhaCaminhao(QPainter& p, const QRectF& r) {
    const double w = r.width(), h = r.height();
    const QRectF bau(r.left() + w * 0.04, r.top() + h * 0.22, w * 0.58, h * 0.46);
    Pincel(p, bau, QColor(200, 80, 50));
    p.drawRect(bau);
    QPainterPath cabine;
    cabine.moveTo(bau.right() + w * 0.03, bau.bottom());
    cabine.lineTo(bau.right() + w * 0.03, bau.top() + h * 0.12);
    cabine.lineTo(r.right() - w * 0.14, bau.top() + h * 0.12);
    cabine.lineTo(r.right() - w * 0.03, bau.top() + h * 0.28);
    cabine.lineTo(r.right() - w * 0.03, bau.bottom());
    cabine.closeSubpath();
    Pincel(p, cabine.boundingRect(), QColor(60, 110, 180));
    p.drawPath(cabine);
    // The window keeps the pen that Pincel set for the cab, so its frame matches the cab's edge;
    // just the fill changes.
    p.setBrush(QColor(200, 225, 245));
    p.drawRect(QRectF(bau.right() + w * 0.08, bau.top() + h * 0.17, w * 0.14, h * 0.11));
    p.setBrush(QColor(45, 45, 45));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    const double raio = w * 0.085;
    // Both wheels hang from the bottom of the box. In a square of 100 that edge is at y = 68 and
    // the radius is 8.5, which puts the centres at 73.95. They come last, so they cover the lower
    // edges of the box and the cab.
    p.drawEllipse(QPointF(r.left() + w * 0.22, bau.bottom() + raio * 0.7), raio, raio);
    p.drawEllipse(QPointF(r.right() - w * 0.22, bau.bottom() + raio * 0.7), raio, raio);
}

void DesenhaGrafico(QPainter& p, const QRectF& r) {
    const double w = r.width(), h = r.height();
    const QColor cores[] = {QColor(70, 120, 190), QColor(230, 150, 40), QColor(60, 160, 90)};
    const double alturas[] = {0.35, 0.60, 0.82};
    // In a square of 100 the bars start at x = 18, 44 and 70, are 20 wide and leave gaps of 6.
    // Their heights are 84 times the factor: 29.4, 50.4 and 68.88. They stand on y = 90, the
    // height at which the horizontal axis is drawn, and the axes come after them to cover their
    // lower edges.
    for (int i = 0; i < 3; ++i) {
        const double altura = h * 0.84 * alturas[i];
        const QRectF barra(r.left() + w * (0.18 + i * 0.26), r.bottom() - h * 0.10 - altura, w * 0.20, altura);
        Pincel(p, barra, cores[i]);
        p.drawRect(barra);
    }
    p.setPen(QPen(QColor(60, 60, 60), qMax(1.0, w / 20.0), Qt::SolidLine, Qt::RoundCap));
    const QPointF origem(r.left() + w * 0.10, r.bottom() - h * 0.10);
    p.drawLine(origem, QPointF(origem.x(), r.top() + h * 0.06));
    p.drawLine(origem, QPointF(r.right() - w * 0.04, origem.y()));
}

void DesenhaPredio(QPainter& p, const QRectF& r) {
    const double w = r.width(), h = r.height();
    const QColor pedra(150, 160, 180);
    QPainterPath frontao;
    frontao.moveTo(r.left() + w * 0.06, r.top() + h * 0.34);
    frontao.lineTo(r.center().x(), r.top() + h * 0.06);
    frontao.lineTo(r.right() - w * 0.06, r.top() + h * 0.34);
    frontao.closeSubpath();
    Pincel(p, frontao.boundingRect(), pedra);
    p.drawPath(frontao);
    // The columns start at 14, 34, 54 and 74% of the width and are 12% wide, so the last ends at
    // 86% and the row is centred under a pediment that spans 6 to 94%.
    for (int i = 0; i < 4; ++i) {
        const QRectF coluna(r.left() + w * (0.14 + i * 0.20), r.top() + h * 0.40, w * 0.12, h * 0.38);
        Pincel(p, coluna, pedra.lighter(110));
        p.drawRect(coluna);
    }
    const QRectF base(r.left() + w * 0.06, r.top() + h * 0.80, w * 0.88, h * 0.12);
    Pincel(p, base, pedra);
    p.drawRect(base);
}

void DesenhaEtiqueta(QPainter& p, const QRectF& r) {
    const double w = r.width(), h = r.height();
    QPainterPath etiqueta;
    etiqueta.moveTo(r.left() + w * 0.08, r.top() + h * 0.50);
    etiqueta.lineTo(r.left() + w * 0.34, r.top() + h * 0.20);
    etiqueta.lineTo(r.right() - w * 0.06, r.top() + h * 0.20);
    etiqueta.lineTo(r.right() - w * 0.06, r.top() + h * 0.80);
    etiqueta.lineTo(r.left() + w * 0.34, r.top() + h * 0.80);
    etiqueta.closeSubpath();
    Pincel(p, etiqueta.boundingRect(), QColor(240, 190, 60));
    p.drawPath(etiqueta);
    p.setBrush(Qt::white);
    // The hole of the tag is centred at 30% of the width with a radius of 5%, so it ends at 35%.
    // The sign's rectangle starts at 38% and stays clear of it.
    p.drawEllipse(QPointF(r.left() + w * 0.30, r.center().y()), w * 0.05, w * 0.05);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qMax(6, int(h * 0.36)));
    p.setFont(f);
    p.setPen(QColor(120, 70, 0));
    p.drawText(QRectF(r.left() + w * 0.38, r.top() + h * 0.20, w * 0.54, h * 0.60), Qt::AlignCenter,
               QStringLiteral("%"));
}

// The accent in the lower-right corner.
void DesenhaAcento(QPainter& p, const QRectF& r, Acento a) {
    if (a == Acento::Nenhum) return;
    // The disc's side is 46% of the width, placed against the right and bottom edges. In a square
    // of 100 it covers 54 to 100 both ways, over whatever the glyph has drawn there.
    const double lado = r.width() * 0.46;
    const QRectF c(r.right() - lado, r.bottom() - lado, lado, lado);
    const QColor verde(40, 150, 60), vermelho(200, 50, 40), azul(40, 100, 190);
    // Red for money going out or lost, green for money in or done, blue for the rest.
    QColor fundo = azul;
    if (a == Acento::Sai || a == Acento::Perda) fundo = vermelho;
    else if (a == Acento::Entra || a == Acento::Confere) fundo = verde;
    p.setBrush(fundo);
    p.setPen(QPen(Qt::white, qMax(1.0, lado / 12.0)));
    p.drawEllipse(c);
    p.setPen(QPen(Qt::white, qMax(1.5, lado / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double x = c.left(), y = c.top(), s = lado;
    // Takes its coordinates as fractions of the disc, so the signs below are written once for all
    // tile sizes. With a disc of 46 pixels, 0.5 is 23 pixels from its left or top edge.
    auto linha = [&](double x1, double y1, double x2, double y2) {
        p.drawLine(QPointF(x + s * x1, y + s * y1), QPointF(x + s * x2, y + s * y2));
    };
    switch (a) {
    case Acento::Entra:  // an arrow coming down: money in
        linha(0.5, 0.22, 0.5, 0.76);
        linha(0.28, 0.54, 0.5, 0.76);
        linha(0.72, 0.54, 0.5, 0.76);
        break;
    case Acento::Sai:  // an arrow going up: money out
        linha(0.5, 0.78, 0.5, 0.24);
        linha(0.28, 0.46, 0.5, 0.24);
        linha(0.72, 0.46, 0.5, 0.24);
        break;
    case Acento::Confere:
        linha(0.24, 0.52, 0.43, 0.70);
        linha(0.43, 0.70, 0.76, 0.32);
        break;
    case Acento::Mais:
        linha(0.5, 0.24, 0.5, 0.76);
        linha(0.24, 0.5, 0.76, 0.5);
        break;
    case Acento::Relogio:
        linha(0.5, 0.5, 0.5, 0.22);
        linha(0.5, 0.5, 0.72, 0.6);
        break;
    case Acento::Perda:
        linha(0.3, 0.3, 0.7, 0.7);
        linha(0.7, 0.3, 0.3, 0.7);
        break;
    case Acento::Troca:
        linha(0.22, 0.38, 0.74, 0.38);
        linha(0.6, 0.24, 0.74, 0.38);
        linha(0.78, 0.64, 0.26, 0.64);
        linha(0.4, 0.78, 0.26, 0.64);
        break;
    case Acento::Nenhum:
        break;
    }
}

// The names drawn here, lower case: the pictures of the module menus' tiles
// (by picture, or by button name where a menu loads no picture files) and a
// few stored pictures whose icon said less.
const QHash<QString, Desenho>& MapaDesenhos() {
    // Built once, on the first call, with lower-case names like MapaFiguras. Some names are in
    // both maps, and DesenhaFigura asks this one first: "dolar" is therefore drawn as a coin and
    // "recebido" as a coin with a check mark, not as the icons listed for them. Taking such a name
    // out of here brings its icon back.
    static const QHash<QString, Desenho> mapa = [] {
        QHash<QString, Desenho> m;
        const struct {
            Glifo glifo;
            Acento acento;
            const char* nomes;
        } linhas[] = {
            {Glifo::Caixa, Acento::Nenhum, "estoque kit grupo subgrupo unidade"},
            {Glifo::Caixa, Acento::Confere, "contagem"},
            {Glifo::Caixa, Acento::Troca, "ajuste grupoxsubgrupo"},
            {Glifo::Carrinho, Acento::Nenhum, "movimento venda"},
            {Glifo::Carrinho, Acento::Confere, "btposvenda"},
            {Glifo::Documento, Acento::Nenhum,
             "sintegra60 natureza bordero planoconta imspedf100 imspedf120 imspedf130 imspedf600 imspedf700 "
             "imspedf800 imsped1200 imsped1210 imspede520 imspede530"},
            {Glifo::Documento, Acento::Mais, "unirvenda"},
            {Glifo::Documento, Acento::Relogio, "historicocobranca"},
            {Glifo::Documento, Acento::Entra, "importartxt"},
            {Glifo::Documento, Acento::Troca, "ftp"},
            {Glifo::Etiqueta, Acento::Nenhum, "tabelapreco promocao"},
            {Glifo::Etiqueta, Acento::Troca, "ajustepreco"},
            {Glifo::Caminhao, Acento::Nenhum, "transporte mdfe cte"},
            {Glifo::Caminhao, Acento::Troca, "transferencia"},
            {Glifo::Cedula, Acento::Sai, "pagar comissaopagar"},
            {Glifo::Cedula, Acento::Confere, "pago comissaopaga"},
            {Glifo::Cedula, Acento::Entra, "receber"},
            {Glifo::Cedula, Acento::Perda, "perdido"},
            {Glifo::Cedula, Acento::Troca, "doc"},
            {Glifo::Cedula, Acento::Relogio, "cobranca"},
            {Glifo::Cedula, Acento::Nenhum, "formapagamento"},
            {Glifo::Moeda, Acento::Nenhum, "saldoconta dolar"},
            {Glifo::Moeda, Acento::Confere, "recebido"},
            {Glifo::Documento, Acento::Confere, "extrato"},
            {Glifo::Grafico, Acento::Nenhum, "grafico dre centroresultado master imreceitabruta"},
            {Glifo::Grafico, Acento::Troca, "rateio"},
            {Glifo::Predio, Acento::Nenhum, "banco contacorrente empresa cidade estado setor lg mestre"},
            {Glifo::Predio, Acento::Entra, "capturarempresa"},
            {Glifo::Pessoa, Acento::Nenhum, "fornecedor btcliente btperfil"},
            {Glifo::Pessoa, Acento::Confere, "profissao"},
            {Glifo::Pessoa, Acento::Mais, "clientepotencial btclientepotencial"},
            {Glifo::Pessoa, Acento::Relogio, "btclientestandby"},
            {Glifo::Pessoa, Acento::Entra, "origemindicacao"},
        };
        for (const auto& l : linhas)
            for (const QString& nome : QString::fromLatin1(l.nomes).split(u' ', Qt::SkipEmptyParts))
                m.insert(nome, Desenho{l.glifo, l.acento});
        return m;
    }();
    return mapa;
}

void DesenhaGlifo(QPainter& p, const QRectF& r, const Desenho& d) {
    // The drawing functions leave their own brush, pen and font behind. Saving and restoring here
    // spares the caller: FiguraDoBotao goes on painting its caption with the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A new Glifo needs a case here as well as its entry in the map; without one, just the accent
    // would be painted.
    switch (d.glifo) {
    case Glifo::Caixa: DesenhaCaixa(p, r); break;
    case Glifo::Carrinho: DesenhaCarrinho(p, r); break;
    case Glifo::Pessoa: DesenhaPessoa(p, r); break;
    case Glifo::Moeda: DesenhaMoeda(p, r); break;
    case Glifo::Cedula: DesenhaCedula(p, r); break;
    case Glifo::Documento: DesenhaDocumento(p, r); break;
    case Glifo::Caminhao: DesenhaCaminhao(p, r); break;
    case Glifo::Grafico: DesenhaGrafico(p, r); break;
    case Glifo::Predio: DesenhaPredio(p, r); break;
    case Glifo::Etiqueta: DesenhaEtiqueta(p, r); break;
    }
    // Drawn after the glyph so that the accent lies on top of it.
    DesenhaAcento(p, r, d.acento);
    p.restore();
}

// A lettered tile for a glyph that has no icon of its own.
QImage TileComLetra(const QString& base, QSize tamanho) {
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn one pixel inside the image, which leaves room for the outline at the borders.
    const QRectF r = QRectF(img.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    const QColor c = CorDoNome(base);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(115));
    p.setBrush(g);
    p.setPen(c.darker(140));
    p.drawRoundedRect(r, r.width() / 6, r.height() / 6);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qMax(8, int(tamanho.height() * 0.55)));
    p.setFont(f);
    p.setPen(Qt::white);
    QString letra = base.left(1).toUpper();
    // Without this the "new" names would mostly share the letter N. "newlupa" shows L, while "new"
    // alone has nothing after the prefix and keeps its N. The comparison minds capitals, so a name
    // is expected in lower case. An empty text gives a tile without a letter.
    if (base.startsWith(u"new") && base.size() > 3) letra = base.mid(3, 1).toUpper();
    p.drawText(r, Qt::AlignCenter, letra);
    return img;
}

// A background photograph of our own: sky, hills and a sun, each number in its
// own hue.
QImage Paisagem(int numero, QSize tamanho) {
    QImage img(tamanho, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The factor 37 shares no divisor with 360, so numbers from 1 to 360 give different hues, and
    // neighbours lie well apart: 1 gives 37, 2 gives 74, and 10 gives 370 - 360 = 10. The same
    // number gives the same picture each time.
    const int matiz = (numero * 37) % 360;
    QLinearGradient ceu(0, 0, 0, tamanho.height());
    ceu.setColorAt(0, QColor::fromHsv(matiz, 90, 250));
    ceu.setColorAt(1, QColor::fromHsv((matiz + 30) % 360, 40, 255));
    p.fillRect(img.rect(), ceu);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 220, 200));
    p.drawEllipse(QPointF(tamanho.width() * 0.75, tamanho.height() * 0.25), tamanho.height() * 0.09,
                  tamanho.height() * 0.09);
    // Three ranges from back to front, with base lines at 55, 69 and 83% of the height. Each
    // covers the lower part of the one before, so the order of the loop matters. The nearer ranges
    // are stronger and darker: saturation 90, 130, 170 and value 170, 130, 90.
    for (int camada = 0; camada < 3; ++camada) {
        QPainterPath morro;
        const double base = tamanho.height() * (0.55 + camada * 0.14);
        morro.moveTo(0, tamanho.height());
        morro.lineTo(0, base);
        for (int x = 0; x <= tamanho.width(); x += tamanho.width() / 8) {
            // The outline looks uneven but involves no chance. The remainder of 5 makes each peak
            // one to five thirds of 8% of the height. For number 1 at 768 pixels, the first point
            // of the back range has 13 % 5 = 3, so it rises 61.44 * 4 / 3 = 81.92 above the base
            // of 422.4, to y = 340.48.
            const double y = base - tamanho.height() * 0.08 * (1 + ((x / 7 + numero * 13 + camada * 29) % 5)) / 3.0;
            morro.lineTo(x, y);
        }
        morro.lineTo(tamanho.width(), tamanho.height());
        morro.closeSubpath();
        p.setBrush(QColor::fromHsv((matiz + 120 + camada * 10) % 360, 90 + camada * 40, 170 - camada * 40));
        p.drawPath(morro);
    }
    return img;
}

// The no-right mark: a red circle with a bar.
QImage MarcaSemDireito(QSize tamanho) {
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    // The background stays transparent, so outside the disc the picture below the mark remains
    // visible; the disc itself is filled with a white that lets a little of it through.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(img.rect()).adjusted(3, 3, -3, -3);
    p.setPen(QPen(QColor(200, 30, 30), qMax(2.0, tamanho.width() / 10.0)));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(r);
    // The diagonal of a square meets its inscribed circle about 14.6% in from the corner. Starting
    // and ending at 15% puts the ends of the bar on the ring instead of sticking out of it.
    p.drawLine(r.topLeft() + QPointF(r.width() * 0.15, r.height() * 0.15),
               r.bottomRight() - QPointF(r.width() * 0.15, r.height() * 0.15));
    return img;
}

// The placeholder of a button without a picture of its own: a grey tile with a
// question mark; the hover state is lighter.
QImage Indefinido(QSize tamanho, bool hover) {
    QImage img(tamanho, QImage::Format_RGB32);
    // This format has no transparency, so the corners outside the rounded tile are painted white
    // first; without the fill they would hold undefined pixels.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(img.rect()).adjusted(1, 1, -1, -1);
    p.setBrush(hover ? QColor(120, 160, 215) : QColor(70, 110, 170));
    p.setPen(QColor(40, 70, 120));
    p.drawRoundedRect(r, 6, 6);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(tamanho.height() * 0.6));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    return img;
}

QImage Redimensiona(const QImage& img, QSize tamanho) {
    if (!tamanho.isValid() || img.size() == tamanho) return img;
    return img.scaled(tamanho, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The key under which the store draws a name: the name itself, else the name
// without its state digit ("estoque2" is the hover picture of "estoque"), so
// that a hover picture is never a tile of its own; empty when neither is known.
QString ChaveDaFigura(const QString& base) {
    const auto conhecida = [](const QString& n) { return MapaDesenhos().contains(n) || MapaFiguras().contains(n); };
    // The whole name is tried before a digit is cut, because many names end in a digit that
    // belongs to them: "usuario22" is found as it is. "usuario222" is not, so one digit goes and
    // "usuario22" is found. At most one digit is removed, and the length test keeps a lone "1"
    // from turning into an empty name.
    if (conhecida(base)) return base;
    if (base.size() > 1 && (base.endsWith(u'1') || base.endsWith(u'2')) && conhecida(base.chopped(1)))
        return base.chopped(1);
    return QString();
}

void DesenhaIcone(QPainter& p, const QString& icone, const QRectF& r) {
    const QImage fonte(QStringLiteral(":/figuras/icones/") + icone + QStringLiteral(".png"));
    // The rectangle can be empty when FiguraDoBotao's caption leaves no height for the picture;
    // nothing is drawn then.
    if (fonte.isNull() || r.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage s = fonte.scaled(r.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Scaling keeps the proportions, so one side may come out shorter than the rectangle. Half of
    // the difference goes before it, which centres the icon.
    p.drawImage(QPointF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2), s);
    p.restore();
}

// The picture of a key in the rectangle: its drawing, else its icon.  False
// when the store has neither.
bool DesenhaFigura(QPainter& p, const QString& chave, const QRectF& r) {
    if (const auto d = MapaDesenhos().constFind(chave); d != MapaDesenhos().constEnd()) {
        DesenhaGlifo(p, r, d.value());
        return true;
    }
    if (const auto i = MapaFiguras().constFind(chave); i != MapaFiguras().constEnd()) {
        DesenhaIcone(p, i.value(), r);
        return true;
    }
    return false;
}

// A picture of the store on a white square (bitmaps have no transparency).
QImage FiguraEmFundo(const QString& chave, QSize tamanho) {
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    (void)DesenhaFigura(p, chave, QRectF(img.rect()));  // the key was looked up by the caller
    return img;
}

// The program's own part of a path in lower case: from "/btn/" on, or what
// lies under the program folder.  The installation's folder keeps its case.
QString MinusculoSobPrograma(const QString& caminho) {
    const QString c = JuntaCaminho(caminho);
    // The search ignores capitals because the folder may be spelled "BTN". The cut falls before
    // the slash: "/srv/Loja/BTN/Erp/Venda" keeps "/srv/Loja" and becomes
    // "/srv/Loja/btn/erp/venda".
    const int btn = c.indexOf(QStringLiteral("/btn/"), 0, Qt::CaseInsensitive);
    if (btn >= 0) return c.left(btn) + c.mid(btn).toLower();
    const QString programa = PastaPrograma();
    // The slash is part of the comparison, so a neighbour such as "/srv/Loja2" is not taken for
    // something inside "/srv/Loja". A path outside the program folder is returned with its
    // capitals.
    if (c.startsWith(programa + u'/')) return programa + c.mid(programa.size()).toLower();
    return c;
}

QString Bmp(const QString& nome) { return JuntaCaminho(PastaPrograma(), QStringLiteral("bmp"), nome); }

// Writes the file only when it is missing: a picture a shop replaced by hand
// (its logo in a button, a photograph of its own) is never overwritten.
void GravaSeFaltar(const QString& caminho, const QString& nome) {
    if (QFileInfo::exists(caminho)) return;
    // The folder is made on demand, so a picture can also be written where CriarSubPasta has not
    // run or a folder was deleted since.
    QDir().mkpath(QFileInfo(caminho).path());
    const QImage img = FiguraDoPrograma(nome);
    // The extension of the target decides the format: ".jpg" in any capitals writes JPEG, anything
    // else writes a bitmap. The 95 below is the quality, which matters for the JPEG case.
    const QByteArray formato = QFileInfo(caminho).suffix().toLower() == u"jpg" ? "JPG" : "BMP";
    img.save(caminho, formato.constData(), 95);
}

QFont FonteLegenda(int px) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The size is given in pixels, not points, so a caption measured for an image takes the same
    // room when drawn into it, whatever the resolution of the screen.
    f.setPixelSize(px);
    return f;
}

// The caption's room on a named tile; the no-right mark's corner, when kept,
// is the tile's left strip as wide as the mark (half the tile's height).
QRectF AreaLegenda(QSize tamanho, bool cantoMarca) {
    // For a tile of 200 by 64 the left margin is 32 with the mark's corner and 4 without it. With
    // the corner the caption gets 164 by 56 pixels, from (32, 4) to (196, 60).
    return QRectF(QPoint(0, 0), tamanho).adjusted(cantoMarca ? tamanho.height() / 2 : 4, 4, -4, -4);
}

// Whether the caption fits the room at that size, word-wrapped, with no word
// running past the edges.
bool LegendaCabe(const QRectF& texto, const QString& legenda, int px) {
    // The measured rectangle grows beyond the given one when the text does not fit. Comparing the
    // height finds too many lines, and comparing the width finds a single word that wrapping
    // cannot break.
    const QFontMetricsF m(FonteLegenda(px));
    const QRectF precisa = m.boundingRect(texto, Qt::AlignCenter | Qt::TextWordWrap, legenda);
    return precisa.width() <= texto.width() && precisa.height() <= texto.height();
}

} // namespace

// Draws a tile that carries its name instead of a picture. The tile has the size asked for, so a
// caller that wants the caption to fit gets that size from TamanhoFiguraComLegenda first, with the
// same cantoMarca. The hover state changes just the fill.
QImage FiguraComLegenda(QSize tamanho, const QString& legenda, bool hover, bool cantoMarca) {
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = QRectF(img.rect()).adjusted(1, 1, -1, -1);
    p.setBrush(hover ? QColor(120, 160, 215) : QColor(70, 110, 170));
    p.setPen(QColor(40, 70, 120));
    p.drawRoundedRect(r, 6, 6);
    p.setPen(Qt::white);
    // The largest size at which the hint fits the tile, word-wrapped, but
    // never under the size a shop owner reads on a laptop: a tile too small
    // for it is sized by TamanhoFiguraComLegenda, not written smaller.
    const QRectF area = AreaLegenda(tamanho, cantoMarca);
    // The search starts at a quarter of the height, 16 pixels for a tile of 64, and goes down one
    // pixel at a time. It stops at LetraLegendaBotao even if the caption does not fit there; when
    // a quarter of the height is below that size, it does not run at all.
    int px = qMax(LetraLegendaBotao, int(tamanho.height() / 4));
    while (px > LetraLegendaBotao && !LegendaCabe(area, legenda, px)) --px;
    p.setFont(FonteLegenda(px));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, legenda);
    return img;
}

QSize TamanhoFiguraComLegenda(QSize tamanho, const QString& legenda, bool cantoMarca) {
    // Every tile of a row gets the same height, the one of two caption lines,
    // so that the row reads evenly whether its names take one line or two.
    const QFontMetricsF m(FonteLegenda(LetraLegendaBotao));
    // The 8 added to the two lines are the margins of 4 above and below that AreaLegenda takes
    // away again. A tile that is already higher keeps its height.
    const int altura = qMax(tamanho.height(), int(std::ceil(2 * m.lineSpacing())) + 8);
    // In one line the caption always fits: the search ends there at the latest.
    const int umaLinha = int(std::ceil(m.horizontalAdvance(legenda.simplified()))) + 12 + (cantoMarca ? altura / 2 : 0);
    // Widens the tile by 2 pixels at a time from the width asked for and takes the first one where
    // the wrapped caption fits, so it comes out as narrow as the words allow. umaLinha is the
    // caption in one line plus 12, which covers both side margins of 4 with some to spare, and the
    // mark's strip when there is one. The width is never less than the one asked for.
    for (int largura = tamanho.width(); largura < umaLinha; largura += 2)
        if (LegendaCabe(AreaLegenda(QSize(largura, altura), cantoMarca), legenda, LetraLegendaBotao))
            return {largura, altura};
    return {qMax(tamanho.width(), umaLinha), altura};
}

// ---- folders and store --------------------------------------------------------------------

QStringList PastasModulosBotao() {
    static const char* const modulos[] = {
        "zelvar", "erp",  "caixa", "frentedecaixa", "control", "relatorio", "amarive", "telsu", "parvim", "vorimba",
        "tesquio", "fuvela", "otica", "sindicato", "bolentra", "dental", "oficina", "pet", "producao", "dedized",
        "ventro",
    };
    QStringList l;
    // Gives paths relative to the program folder, such as "btn/erp". CriaIndefinidos puts the
    // placeholder pictures in each of these folders, so a module added above gets both its folder
    // and its pictures.
    for (const char* m : modulos) l << QStringLiteral("btn/") + QLatin1String(m);
    return l;
}

QStringList PastasDeTrabalho() {
    QStringList l;
    const char* const antes[] = {"txttrb", "bmp", "tmp", "tmp/img", "zelvar", "imagem"};
    for (const char* p : antes) l << QLatin1String(p);
    // "btn" is listed on its own before the module folders because each of them lies inside it.
    // "btn/boletologo" is added apart from the modules and so gets no placeholder pictures.
    l << QStringLiteral("btn");
    l << PastasModulosBotao();
    l << QStringLiteral("btn/boletologo");
    const char* const depois[] = {
        "download", "download/pdf", "schemas", "schemas/ve310", "nuv", "help", "tablet", "banco",
        "nuvem", "nuvem/mala", "nuvem/clipdf", "txt", "scan", "upload", "adr", "err", "xml", "xml/contabilidade",
        "txt/ponto", "htm", "pdf", "xls", "fastreport", "rav", "jpg", "som", "swf", "nfe/xmlcompra", "foto", "curso", "curso/wmv", "som/plxpendente", "som/plxconcluido", "internet",
        "internet/enviar", "internet/recebido", "internet/local",
        "projeto", "projeto/script", "projeto/anexo", "projeto/anexo/enviado", "projeto/anexo/recebido",
        "projeto/etapa", "projeto/etapa/anexo", "projeto/etapa/anexo/enviado", "projeto/etapa/anexo/recebido",
        "projeto/etapa/debug",
        "perfil", "perfil/operacao", "perfil/operacao/avi", "perfil/operacao/pdf", "perfil/operacao/doc",
        "perfil/instalacao", "perfil/instalacao/avi", "perfil/instalacao/pdf", "perfil/instalacao/doc",
        "perfil/regra", "perfil/regra/avi", "perfil/regra/pdf", "perfil/regra/doc", "nuvem/scrum",
        "nuvem/scrum/projeto", "perfil/debug", "perfil/debug/doc", "perfil/debug/avi", "perfil/debug/pdf",
        "parlex", "parlex/anexo", "parlex/anexo/enviado", "parlex/anexo/recebido", "png", "png/grupo", "png/kit",
        "png/estoque", "mala", "parvim", "parvim/pdf", "procedimentos", "procedimentos/doc", "procedimentos/pdf",
    };
    // Folders are made one level at a time: a parent comes before its children.
    for (const char* p : depois) {
        const QLatin1String pasta(p);
        l << pasta;
        // The fiscal folders come from their own functions, so the letters and versions in their
        // names stay in one place. Each is tied to the exact text of an entry above: taking "swf"
        // out of the list would also drop PastaNfe, which has to come before "nfe/xmlcompra".
        if (pasta == QLatin1String("schemas/ve310"))
            l << PastaSchemasNfe();
        else if (pasta == QLatin1String("swf"))
            l << PastaNfe();
        else if (pasta == QLatin1String("nfe/xmlcompra"))
            l << PastaNfeBackup() << PastaNfeAutotemp() << PastaNfeFsda();
    }
    return l;
}

QStringList FigurasDaPastaBmp() {
    QStringList l;
    for (const char* n : GlifosPrincipais) l << QLatin1String(n);
    l << QStringLiteral("oficina.bmp") << QStringLiteral("impressora.bmp");
    for (const char* n : FigurasArmazenadas) l << QLatin1String(n);
    // The number is padded with zeros to three digits, from "g001.jpg" to "g040.jpg".
    // ArquivoImagemAleatoria builds its names in the same way, and FiguraDoPrograma expects this
    // length of four characters before the extension.
    for (int i = 1; i <= 40; ++i) l << QStringLiteral("g%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    for (const char* n : GlifosNovos) l << QLatin1String(n);
    return l;
}

QImage FiguraDoPrograma(const QString& nome, QSize tamanho) {
    // Folder, extension and capitals are dropped, so a full path and a bare file name give the
    // same picture. The special names are tested before the maps, and a name that nothing matches
    // still gets a lettered tile, so there is an image for any name.
    const QString base = QFileInfo(nome).completeBaseName().toLower();
    // Four characters starting with g whose rest is a number make a landscape: "g007" is number 7.
    // A word such as "grid" converts to 0 and goes on to the next tests. An invalid size asks for
    // the picture's own default, here and in the lines below.
    if (base.size() == 4 && base.startsWith(u'g') && base.mid(1).toInt() > 0)
        return Paisagem(base.mid(1).toInt(), tamanho.isValid() ? tamanho : QSize(1024, 768));
    // The hash is brought to 0 to 39 and moved to 41 to 80, so these pictures do not repeat the
    // landscapes of "g001" to "g040". The number follows from the name, so each keeps its scene.
    if (base.startsWith(u"scrum")) return Paisagem(int(qHash(base) % 40) + 41, tamanho.isValid() ? tamanho : QSize(400, 300));
    if (base.startsWith(u"indefinido")) {
        // The name holds the size and then the state: "indefinido642" is the 64-pixel tile in its
        // hover state, "indefinido321" the 32-pixel one in its normal state.
        const bool grande = base.contains(QStringLiteral("64"));
        const QSize t = tamanho.isValid() ? tamanho : (grande ? QSize(64, 64) : QSize(32, 32));
        return Indefinido(t, base.endsWith(u'2'));
    }
    if (base.startsWith(u"semdireito")) return MarcaSemDireito(tamanho.isValid() ? tamanho : TamanhoDoNome(base));
    const QString chave = ChaveDaFigura(base);
    // The size is taken from the full name, not from the key, because the key may have lost its
    // last digit.
    const QSize t = tamanho.isValid() ? tamanho : TamanhoDoNome(base);
    if (!chave.isEmpty()) return FiguraEmFundo(chave, t);
    return TileComLetra(base, t);
}

bool TemFiguraPropria(const QString& nome) {
    // True when the name has a drawing or an icon in the maps. Landscapes, placeholders and the
    // no-right mark answer false although FiguraDoPrograma draws them, since they are not in the
    // maps.
    return !ChaveDaFigura(QFileInfo(nome).completeBaseName().toLower()).isEmpty();
}

namespace {

// The lines a caption takes at the tile's width (0: it does not fit in two).
int LinhasLegenda(int largura, const QString& legenda) {
    if (legenda.trimmed().isEmpty()) return 0;
    const QFontMetricsF m(FonteLegenda(LetraLegendaBotao));
    // The 8 are the margins of 4 on each side that FiguraDoBotao leaves around the caption.
    // Changing one of the two without the other would let captions be measured for a room they do
    // not get.
    const double util = largura - 8;
    // Measured as drawText lays it out, so that a caption found to fit is never cut.
    if (m.boundingRect(QRectF(0, 0, util, 1000), Qt::AlignHCenter, legenda.trimmed()).width() <= util) return 1;
    // The height of 1000 is just ample room: the text wraps at the width alone and the lines are
    // judged afterwards.
    const QRectF precisa =
        m.boundingRect(QRectF(0, 0, util, 1000), Qt::AlignHCenter | Qt::TextWordWrap, legenda.trimmed());
    // A word longer than the line makes the rectangle wider than util and gives 0. The extra pixel
    // in the height allows for fractions in the measured lines.
    return precisa.width() <= util && precisa.height() <= 2 * m.lineSpacing() + 1 ? 2 : 0;
}

} // namespace

// Finds the width of a button for its caption and leaves the height alone. For a tile of 64 by 64
// it tries the widths 64 to 128 in steps of 2 for a caption in one line, and then goes through the
// same widths again accepting two lines. A longer one-line tile is thus preferred to a narrow one
// with two lines.
QSize TamanhoFiguraDoBotao(QSize tamanho, const QString& legenda) {
    const int altura = tamanho.height();
    if (legenda.trimmed().isEmpty()) return tamanho;
    // One line while the tile is no wider than twice its height, else two: a
    // caption in one line leaves the picture its room, and the corner of a
    // refused tile's mark never reaches the caption.
    for (const auto& [maximo, linhas] : {std::pair{altura * 2, 1}, std::pair{altura * 2, 2}})
        for (int largura = tamanho.width(); largura <= maximo; largura += 2)
            if (const int n = LinhasLegenda(largura, legenda); n > 0 && n <= linhas) return {largura, altura};
    // The caption does not fit in two lines even at this width. The tile stops at twice its
    // height, and FiguraDoBotao reserves one line for the text.
    return {altura * 2, altura};
}

QImage FiguraDoBotao(QSize tamanho, const QString& figura, const QString& legenda, bool hover) {
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The half pixel puts the one-pixel outline on the middle of the pixels. On whole coordinates
    // the smoothing would spread it over two rows and make it pale.
    const QRectF r = QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fundo(r.topLeft(), r.bottomLeft());
    // The hover state lights the card; the picture and the caption stay.
    fundo.setColorAt(0, hover ? QColor(255, 246, 222) : QColor(255, 255, 255));
    fundo.setColorAt(1, hover ? QColor(248, 206, 120) : QColor(214, 226, 242));
    p.setBrush(fundo);
    p.setPen(QPen(hover ? QColor(208, 138, 16) : QColor(138, 164, 200), 1));
    p.drawRoundedRect(r, 6, 6);

    const QString texto = legenda.trimmed();
    // LinhasLegenda answers 0 for a caption that does not fit, but a caption that exists still
    // gets one line of room. No caption means no room, and the picture takes the whole card.
    const int linhas = qMax(texto.isEmpty() ? 0 : 1, LinhasLegenda(tamanho.width(), texto));
    const QFont fonte = FonteLegenda(LetraLegendaBotao);
    const double alturaTexto = linhas * QFontMetricsF(fonte).lineSpacing();
    // The caption's width is the one LinhasLegenda measured.
    const QRectF areaTexto(4, r.bottom() - 3 - alturaTexto, tamanho.width() - 8, alturaTexto);
    // What the caption leaves, less a margin of 4. If a line took 14 pixels, a card of 64 by 64
    // would have the caption from y = 46.5 to 60.5 and a free area of 55 by 40 from y = 4.5. The
    // picture is the largest square in it, 40 pixels from (12, 4.5), and ends 2 pixels above the
    // text.
    const QRectF livre(r.left() + 4, r.top() + 4, r.width() - 8, r.height() - 8 - alturaTexto - (linhas ? 1 : 0));
    const double lado = qMin(livre.width(), livre.height());
    const QRectF quadro(livre.center().x() - lado / 2, livre.top() + (livre.height() - lado) / 2, lado, lado);
    const QString base = QFileInfo(figura).completeBaseName().toLower();
    // A hover file name leads to the same key as the normal one, so both states show the same
    // picture. Without a key a lettered tile takes its place, with the letter of the file name, or
    // of the caption when no file name was given.
    const QString chave = ChaveDaFigura(base);
    if (chave.isEmpty() || !DesenhaFigura(p, chave, quadro))
        p.drawImage(quadro, TileComLetra(base.isEmpty() ? texto : base, quadro.size().toSize()));
    if (linhas > 0) {
        p.setFont(fonte);
        p.setPen(hover ? QColor(106, 60, 0) : QColor(29, 63, 116));
        // These flags have to match the ones LinhasLegenda measured with: no wrapping for one
        // line, word wrapping for two. With wrapping on in the first case a caption might break
        // and lose its second line.
        int modo = Qt::AlignHCenter | Qt::AlignTop;
        if (linhas > 1) modo |= Qt::TextWordWrap;
        p.drawText(areaTexto, modo, texto);
    }
    return img;
}

void TFrmIcones::CriarSubPasta() {
    const QString programa = PastaPrograma();
    for (const QString& p : PastasDeTrabalho()) {
        // The fiscal folders keep their letters (Schemas/ve400, nfe/Backup):
        // every fiscal routine names them through the same constants.
        if (PastasFiscais().contains(p)) QDir().mkpath(JuntaCaminho(programa, p));
        else CriaPastaSistema(JuntaCaminho(programa, p));
    }
    // The program folder becomes the working folder of the whole process, so relative paths used
    // from here on start there. It comes after the loop, which has made the folders by then.
    QDir::setCurrent(programa);
}

void TFrmIcones::CriarIcones() {
    const QStringList todas = FigurasDaPastaBmp();
    for (const QString& nome : todas) {
        // Capitals are ignored because the names come in both forms, "newlupa.bmp" and
        // "NewPrint.bmp".
        if (nome.startsWith(u"new", Qt::CaseInsensitive)) continue;  // CriaNewIcones
        // A photograph whose ".bmp" twin was put there by the shop is left out.
        if (nome.size() == 8 && nome.startsWith(u'g') && nome.endsWith(u".jpg")) {
            // The first four characters are the name without its extension, so for "g001.jpg" the
            // twin looked for is "g001.bmp".
            if (QFileInfo::exists(Bmp(nome.left(4) + QStringLiteral(".bmp")))) continue;
        }
        GravaSeFaltar(Bmp(nome), nome);
    }
}

void TFrmIcones::CriaNewIcones() {
    for (const char* n : GlifosNovos) GravaSeFaltar(Bmp(QLatin1String(n)), QLatin1String(n));
}

void TFrmIcones::CriaIndefinidos() {
    // Two sizes in two states for each module folder. These are the lower-case names that
    // FiguraIndefinida tries first, so the fallback normally finds its file instead of drawing it.
    for (const QString& pasta : PastasModulosBotao())
        for (const char* n : {"indefinido321.jpg", "indefinido322.jpg", "indefinido641.jpg", "indefinido642.jpg"})
            GravaSeFaltar(JuntaCaminho(PastaPrograma(), pasta, QLatin1String(n)), QLatin1String(n));
    GravaSeFaltar(JuntaCaminho(PastaPrograma(), QStringLiteral("btn/zelvar/zadudeze.bmp")), QStringLiteral("zadudeze.bmp"));
}

// Folders come first, then the pictures that go in them. Pictures already on disk are left alone,
// so running it again just adds what has gone missing since.
void TFrmIcones::Executa() {
    CriarSubPasta();
    CriarIcones();
    CriaNewIcones();
    CriaIndefinidos();
}

// ---- button and menu pictures ----------------------------------------------------------

bool PartesBasePicture(const QString& base, QString& pastaModulo, QString& nome, QString& pastaLocal) {
    // Splits a path at the button folder. For "/app/btn/erp/venda" the marker is at 4, the module
    // starts at 9 and ends before the slash at 12, giving "erp", "venda" and the folder
    // "/app/btn/erp/". The marker is searched in lower case, so the callers here lower the path
    // beforehand.
    const QString b = JuntaCaminho(base);
    const int i = b.indexOf(QStringLiteral("/btn/"));
    // On a false answer the three results are left as they were, so a caller may use them just
    // after true.
    if (i < 0) return false;
    const int inicio = i + 5;
    const int barra = b.indexOf(u'/', inicio);
    if (barra < 0) return false;
    pastaModulo = b.mid(inicio, barra - inicio).trimmed();
    nome = b.mid(barra + 1).left(150).trimmed();
    pastaLocal = b.left(barra + 1);
    return true;
}

QString FiguraIndefinida(const QString& base, bool grande, const QString& estado) {
    const QString b = JuntaCaminho(base);
    // Everything up to and including the last slash. The placeholder is looked for in the button's
    // own folder, so each module can have its own.
    const QString pasta = b.left(b.lastIndexOf(u'/') + 1);
    // Files written by the store are lower case; older installations have
    // "Indefinido" with a capital letter.
    for (const QString& raiz : {QStringLiteral("indefinido"), QStringLiteral("Indefinido")}) {
        // Size and state are joined to the name, as in "indefinido321". Of each spelling the
        // ".jpg" is preferred to the ".bmp".
        const QString r = pasta + raiz + (grande ? QStringLiteral("64") : QStringLiteral("32")) + estado;
        if (QFileInfo::exists(r + QStringLiteral(".jpg"))) return r + QStringLiteral(".jpg");
        if (QFileInfo::exists(r + QStringLiteral(".bmp"))) return r + QStringLiteral(".bmp");
    }
    // Missing from the folder too: the store draws it there again, so the
    // button never meets a file error.
    const QString nome = QStringLiteral("indefinido") + (grande ? QStringLiteral("64") : QStringLiteral("32")) + estado +
                         QStringLiteral(".jpg");
    GravaSeFaltar(pasta + nome, nome);
    return pasta + nome;
}

namespace {

QString PrimeiroExistente(const QString& b, const QString& estado, std::initializer_list<const char*> extensoes) {
    // The order of the extensions is the order of preference, and the caller chooses it. The base
    // comes without state and extension: "venda" with state "2" is tried as "venda2.bmp" and so
    // on. An empty text means that no such file exists.
    for (const char* e : extensoes) {
        const QString c = b + estado + QLatin1String(e);
        if (QFileInfo::exists(c)) return c;
    }
    return QString();
}

} // namespace

// Chooses the two picture files of a button and tells the caller what to show or hide. With
// buscar, missing files are fetched and then replaced by placeholders, so both states end up with
// a path. Without it, a missing picture hides things instead.
FigurasEscolhidas EscolheFigurasBotao(const QString& basePath, bool buscar, const QString& tamanho, int larguraBotao) {
    const QString b = MinusculoSobPrograma(basePath);
    FigurasEscolhidas f;
    f.figura = b.mid(b.lastIndexOf(u'/') + 1);
    // One missing state is enough to fetch. Both states are then asked for, and the files are
    // looked up again below, so a fetch that brought nothing just leads to the fallback.
    if (buscar && (PrimeiroExistente(b, QStringLiteral("1"), {".bmp", ".png", ".jpg"}).isEmpty() ||
                   PrimeiroExistente(b, QStringLiteral("2"), {".bmp", ".png", ".jpg"}).isEmpty())) {
        QString modulo, nome, pasta;
        if (PartesBasePicture(b, modulo, nome, pasta)) BaixaImagensBotao(pasta, nome, modulo);
    }
    const bool pequeno = larguraBotao <= LarguraReferenciaBotao;
    f.normal = PrimeiroExistente(b, QStringLiteral("1"), {".bmp", ".jpg", ".png"});
    if (!f.normal.isEmpty()) {
        f.normalPng = f.normal.endsWith(u".png");
    } else if (!buscar) {
        // Without a normal picture there is nothing to press or to show, so button and image are
        // both turned off. A missing hover picture, further down, turns off the button alone.
        f.mostraBotao = false;
        f.mostraImagem = false;
        f.escondeImagem = true;
    } else {
        // The large placeholder is taken for a button wider than the reference width, or when the
        // caller asks for "64"; otherwise the small one.
        f.normal = FiguraIndefinida(b, !(pequeno && tamanho != u"64"), QStringLiteral("1"));
        // Remembered for the hover choice below: a button that shows the placeholder gets the
        // placeholder's hover state as well, while one with a picture of its own repeats that
        // picture.
        f.indefinida = true;
    }
    f.hover = PrimeiroExistente(b, QStringLiteral("2"), {".bmp", ".jpg", ".png"});
    if (!f.hover.isEmpty()) {
        f.hoverPng = f.hover.endsWith(u".png");
    } else if (!buscar) {
        f.mostraBotao = false;
    } else if (!f.indefinida) {
        // A picture of its own without its hover twin keeps its picture
        // under the pointer: the fallback's question mark would replace it.
        f.hover = f.normal;
        f.hoverPng = f.normalPng;
    } else {
        f.hover = FiguraIndefinida(b, !pequeno, QStringLiteral("2"));
    }
    return f;
}

// The menu's counterpart of EscolheFigurasBotao, with the same fallbacks. It accepts just ".png"
// pictures; a ".bmp" or ".jpg" of the same name is not used.
FigurasEscolhidas EscolheFigurasMenu(const QString& basePath, bool buscar, const QString& tamanho, int larguraBotao) {
    const QString b = MinusculoSobPrograma(basePath);
    FigurasEscolhidas f;
    f.figura = b.mid(b.lastIndexOf(u'/') + 1);
    // The fetch looks for the ".jpg" pair although the pictures are ".png":
    // BaixaImagensMenu skips a ".png" that is there already.
    if (buscar && !(QFileInfo::exists(b + QStringLiteral("1.jpg")) && QFileInfo::exists(b + QStringLiteral("2.jpg")))) {
        QString modulo, nome, pasta;
        if (PartesBasePicture(b, modulo, nome, pasta)) BaixaImagensMenu(pasta, nome, modulo);
    }
    const bool pequeno = larguraBotao <= LarguraReferenciaBotao;
    if (QFileInfo::exists(b + QStringLiteral("1.png"))) {
        f.normal = b + QStringLiteral("1.png");
        f.normalPng = true;
    } else if (!buscar) {
        f.mostraBotao = false;
        f.mostraImagem = false;
        f.escondeImagem = true;
    } else {
        f.normal = FiguraIndefinida(b, !(pequeno && tamanho != u"64"), QStringLiteral("1"));
        f.indefinida = true;
    }
    if (QFileInfo::exists(b + QStringLiteral("2.png"))) {
        f.hover = b + QStringLiteral("2.png");
        f.hoverPng = true;
    } else if (!buscar) {
        f.mostraBotao = false;
    } else if (!f.indefinida) {
        f.hover = f.normal;
        // Here the normal picture is known to be a ".png", since a placeholder would have gone to
        // the branch below, so the hover copy is one too.
        f.hoverPng = true;
    } else {
        f.hover = FiguraIndefinida(b, !pequeno, QStringLiteral("2"));
    }
    return f;
}

bool PngEhNormal(const QString& arquivo) {
    // The state is the last digit before the extension: "venda1.png" is the normal picture and
    // "venda2.png" is not.
    const QString nome = QFileInfo(JuntaCaminho(arquivo)).completeBaseName();
    return nome.endsWith(u'1');
}

QImage LePng(const QString& arquivo) {
    QImage img;
    // A path starting with a colon names a resource inside the program and is passed on untouched;
    // other paths are disk paths and are joined first. Naming the format reads the file as PNG
    // whatever its extension is. If it cannot be read, the image returned is null.
    img.load(arquivo.startsWith(u':') ? arquivo : JuntaCaminho(arquivo), "PNG");
    return img;
}

// Asks for both states of a button as ".bmp" files. Folder, name and module are lowered, so the
// local files have the names that EscolheFigurasBotao looks for.
void BaixaImagensBotao(const QString& pasta, const QString& nome, const QString& pastaModulo) {
    // Without a usable server account nothing is fetched, and the caller goes on to its
    // placeholder.
    if (!ContaServidorAtualizacao().valida()) return;
    const QString p = MinusculoSobPrograma(pasta), n = nome.toLower(), m = pastaModulo.toLower();
    for (const QString& arquivo : {n + QStringLiteral("1.bmp"), n + QStringLiteral("2.bmp")})
        BaixaArquivo(p, QStringLiteral("/public/btn/") + m + QStringLiteral("/") + arquivo, arquivo, QStringLiteral("S"),
                     QStringLiteral("N"), QStringLiteral("S"));
}

void BaixaImagensMenu(const QString& pasta, const QString& nome, const QString& pastaModulo) {
    if (!ContaServidorAtualizacao().valida()) return;
    // The same lower-case names serve for the address on the server and for the local file, so
    // what is written here is what EscolheFigurasMenu looks up next.
    const QString p = MinusculoSobPrograma(pasta), n = nome.toLower(), m = pastaModulo.toLower();
    for (const QString& arquivo : {n + QStringLiteral("1.png"), n + QStringLiteral("2.png")})
        BaixaArquivo(p, QStringLiteral("/public/btn/") + m + QStringLiteral("/") + arquivo, arquivo, QStringLiteral("S"),
                     QStringLiteral("N"), QStringLiteral("S"));
}

void BaixaPacoteImagens() {
    // A pack left by an older installation is removed, never run.
    ApagaArquivo(JuntaCaminho(PastaPrograma(), QStringLiteral("zelvarpicture.zip")));
    // No pack is fetched here: the pictures that buttons fall back on are drawn by the program
    // itself, where they are missing.
    TFrmIcones::CriaIndefinidos();
}

// ---- random background -------------------------------------------------------------------

int NumeroImagemAleatoria() {
    // bounded(40) gives 0 to 39. There is no picture number 0, so 0 becomes 1 and the answer lies
    // between 1 and 39.
    const int n = int(QRandomGenerator::global()->bounded(40));
    return n == 0 ? 1 : n;
}

QString ArquivoImagemAleatoria(int numero) {
    // Number 7 gives "g007.jpg" in the "bmp" folder, the name under which CriarIcones writes the
    // landscape. The path is built without looking whether the file exists.
    return JuntaCaminho(PastaPrograma(), QStringLiteral("bmp"),
                        QStringLiteral("g%1.jpg").arg(numero, 3, 10, QLatin1Char('0')));
}
