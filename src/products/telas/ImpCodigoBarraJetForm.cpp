/*
 * Lays out the JetForm label sheets, whose positions are fixed numbers; the settings supply the
 * margins and, on some sheets, the footer height. For most sheets a list of pieces describes one
 * label from top to bottom, and posicao turns it into named report objects for label k,
 * remembering which of them are barcodes. Constructors then adjust or hide objects by those names,
 * and antesEtiqueta fills the remembered barcodes for each row. TImpCodigoBarra2 stands apart: it
 * prints two labels turned upside down and builds its objects itself.
 */
#include "products/telas/ImpCodigoBarraJetForm.h"

#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

#include <QHash>

namespace {

using Conteudo = FolhaJetForm::Conteudo;
using Peca = FolhaJetForm::Peca;

// Labels count from 1, so 1 gives A and 4 gives D.
QString Letra(int k) { return QString(QChar(u'A' + (k - 1))); }

// The column a piece of label k reads.
QString CampoDa(Conteudo c, int k) {
    // Some columns tell the labels apart by number and others by letter: for label 2 the code is
    // "cod2" but the first extra is "extra1B". The bars read the code column, and both prices read
    // the same price column.
    const QString n = QString::number(k), x = Letra(k);
    switch (c) {
    case Conteudo::Fantasia: return QStringLiteral("fantasia") + x;
    case Conteudo::Grupo: return QStringLiteral("grupo") + x;
    case Conteudo::Extra1: return QStringLiteral("extra1") + x;
    case Conteudo::Extra2: return QStringLiteral("extra2") + x;
    case Conteudo::Extra3: return QStringLiteral("extra3") + x;
    case Conteudo::Grade1: return QStringLiteral("gradeDesc1") + x;
    case Conteudo::Grade2: return QStringLiteral("gradeDesc2") + x;
    case Conteudo::Codigo:
    case Conteudo::Barra: return QStringLiteral("cod") + n;
    case Conteudo::Descricao: return QStringLiteral("descricao") + n;
    case Conteudo::Fabrica: return QStringLiteral("fab") + n;
    case Conteudo::PrecoAcima:
    case Conteudo::PrecoAbaixo: return QStringLiteral("preco") + n;
    }
    return {};
}

// Gives the first part of an object's name; posicao adds the label and the repetition. The two
// prices share one base here, but their real names come from NomePreco.
QString NomeDa(Conteudo c) {
    switch (c) {
    case Conteudo::Fantasia: return QStringLiteral("Fantasia");
    case Conteudo::Grupo: return QStringLiteral("Grupo");
    case Conteudo::Extra1: return QStringLiteral("Extra1");
    case Conteudo::Extra2: return QStringLiteral("Extra2");
    case Conteudo::Extra3: return QStringLiteral("Extra3");
    case Conteudo::Grade1: return QStringLiteral("GradeDesc1");
    case Conteudo::Grade2: return QStringLiteral("GradeDesc2");
    case Conteudo::Codigo: return QStringLiteral("Cod");
    case Conteudo::Barra: return QStringLiteral("Barra");
    case Conteudo::Descricao: return QStringLiteral("Descricao");
    case Conteudo::Fabrica: return QStringLiteral("Fab");
    case Conteudo::PrecoAcima:
    case Conteudo::PrecoAbaixo: return QStringLiteral("Valor");
    }
    return {};
}

bool EhPreco(Conteudo c) { return c == Conteudo::PrecoAcima || c == Conteudo::PrecoAbaixo; }

// The upper price of label k is Valor A, C, E, G; the lower one B, D, F, H.
QString NomePreco(Conteudo c, int k) {
    // Two letters go to each label. For label 2 the upper price is 'A' + 2, "ValorC", and the
    // lower one is "ValorD".
    return QStringLiteral("Valor") + QChar(u'A' + 2 * (k - 1) + (c == Conteudo::PrecoAbaixo ? 1 : 0));
}

// The tag with stub of "JetForm - 2 Linhas" / "3 Linhas", top to bottom.
QList<Peca> TagComCanhoto() {
    // Each piece gives its top, its content and its height. The flag marks the block at the head
    // of the tag, which is named by letter and can be hidden as a whole for a label.
    return {{20, Conteudo::Fantasia, 11, true},  {38, Conteudo::Extra1, 11, true},   {60, Conteudo::Codigo, 13, true},
            {76, Conteudo::Extra2, 11, true},    {130, Conteudo::Descricao, 11},     {142, Conteudo::PrecoAcima, 13},
            {156, Conteudo::Barra, 27},          {184, Conteudo::Codigo, 13},        {212, Conteudo::Descricao, 11},
            {225, Conteudo::PrecoAbaixo, 13},    {239, Conteudo::Barra, 18},         {259, Conteudo::Codigo, 13}};
}

// The grid variants' third and fourth labels, the same on both grid sheets.
QList<Peca> GradeDireita() {
    // The last two pieces share the line at 233: the code is 63 wide, and the price starts 63 in
    // and takes the rest of the label.
    return {{9, Conteudo::Fantasia},   {21, Conteudo::Grupo},      {33, Conteudo::Extra1},   {47, Conteudo::Extra2},
            {63, Conteudo::Extra3},    {76, Conteudo::Grade1},     {89, Conteudo::Grade2},   {104, Conteudo::Codigo, 13},
            {141, Conteudo::Descricao}, {153, Conteudo::Barra, 27}, {181, Conteudo::Codigo, 13}, {200, Conteudo::Descricao},
            {213, Conteudo::Barra, 18}, {233, Conteudo::Codigo, 13, false, 63},
            {233, Conteudo::PrecoAbaixo, 13, false, -63, 63}};
}

// The group, extras and grid descriptions of the grid sheets' first two labels.
QList<Peca> GradeCabecalho() {
    return {{24, Conteudo::Fantasia}, {37, Conteudo::Grupo},  {52, Conteudo::Extra1}, {66, Conteudo::Extra2},
            {79, Conteudo::Extra3},   {92, Conteudo::Grade1}, {105, Conteudo::Grade2}};
}

}  // namespace

// Prepares the band and its hook but adds no objects; each derived constructor does that through
// posicao. A footer of 0 means no footer band at all.
FolhaJetForm::FolhaJetForm(Consulta* codbarra, const ConfiguracaoEtiqueta& config, double altura, double rodape)
    : FolhaEtiqueta(codbarra) {
    relatorio.setMargens(config.leftBarra, config.topoBarra, 5, 1);
    relatorio.setConsulta(codbarra_);
    BandaRelatorio& banda = relatorio.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Etiqueta"), altura);
    banda.consulta = codbarra_;
    banda.antesImprimir = [this](BandaRelatorio& b) { antesEtiqueta(b); };
    if (rodape > 0) relatorio.adicionaBanda(BandaRelatorio::Tipo::RodapePagina, QStringLiteral("QrRodape"), rodape);
}

// Finds the band by name on each call; it exists from the constructor of FolhaJetForm on.
BandaRelatorio& FolhaJetForm::etiqueta() { return *relatorio.banda(u"Etiqueta"); }

// Adds the objects of one label, with tops taken from the pieces and left edges counted from
// esquerda. Call it once for each label: the repetition count starts afresh with each call, so a
// second call for the same k would produce the same names again.
void FolhaJetForm::posicao(int k, double esquerda, double largura, const QList<Peca>& pecas) {
    BandaRelatorio& banda = etiqueta();
    QHash<QString, int> vezes;
    for (const Peca& p : pecas) {
        ComponenteRelatorio c;
        const QString base = NomeDa(p.conteudo);
        // Block pieces count too. In the tag with stub the block code of label 1 is "Cod1A", and
        // the two codes below it become "Cod1_2" and "Cod1_3", so that label has no plain "Cod1".
        const int vez = ++vezes[base];
        // The constructors look objects up by these names, for instance "FantasiaA", "Barra1" or
        // "ValorA", so a change in the scheme has to be made there too.
        if (EhPreco(p.conteudo)) c.nome = NomePreco(p.conteudo, k);
        else if (p.bloco) c.nome = base + (p.conteudo == Conteudo::Codigo ? QString::number(k) : QString()) + Letra(k);
        else c.nome = base + QString::number(k) + (vez > 1 ? u'_' + QString::number(vez) : QString());
        // A positive width is taken as it is, a negative one is subtracted from the label's width,
        // and 0 means the full width. On a label of 139, 63 stays 63 and -63 gives 76; shifted by
        // 63, that second piece ends exactly at 139.
        const double w = p.largura > 0 ? p.largura : p.largura < 0 ? largura + p.largura : largura;
        c.area = QRectF(esquerda + p.desloca, p.topo, w, p.altura);
        c.pontos = 9;
        c.consulta = codbarra_;
        // Lets a constructor find the block of a given label without knowing its names; 0 marks
        // objects outside a block.
        c.tag = p.bloco ? k : 0;
        const QString campo = CampoDa(p.conteudo, k);
        if (p.conteudo == Conteudo::Barra) {
            c.tipo = ComponenteRelatorio::Tipo::Imagem;
            c.estica = true;
            // Remembers the label beside the name, since one label can hold several barcodes and
            // the number can't be read back simply from names such as "Barra1_2".
            barras_ << qMakePair(c.nome, k);
        } else if (EhPreco(p.conteudo)) {
            c.tipo = ComponenteRelatorio::Tipo::Expressao;
            c.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
            // A place without a label prints no price either.
            const QString codigo = CampoDa(Conteudo::Codigo, k);
            // Column names are captured by value because the expression runs later, once for each
            // printed row.
            c.expressao = [this, campo, codigo] { return texto(codigo).isEmpty() ? QString() : preco(campo); };
        } else {
            c.tipo = ComponenteRelatorio::Tipo::Texto;
            c.campo = campo;
        }
        banda.adiciona(c);
    }
}

// Only hides; passing false leaves that price as it was. The lookups are checked, so a sheet may
// lack one of the two prices.
void FolhaJetForm::escondePrecos(bool acima, bool abaixo) {
    for (int k = 1; k <= 4; ++k) {
        if (acima)
            if (ComponenteRelatorio* c = etiqueta().componente(NomePreco(Conteudo::PrecoAcima, k))) c->visivel = false;
        if (abaixo)
            if (ComponenteRelatorio* c = etiqueta().componente(NomePreco(Conteudo::PrecoAbaixo, k))) c->visivel = false;
    }
}

// The area is part of what barra is asked for, so a label's tall and short bars get separate
// pictures of the same code. An empty code yields a null image, which clears the bars of the
// previous row.
void FolhaJetForm::antesEtiqueta(BandaRelatorio& banda) {
    for (const auto& [nome, k] : barras_) {
        ComponenteRelatorio& b = *banda.componente(nome);
        b.imagem = barra(texto(QStringLiteral("cod") + QString::number(k)), SimbologiaEtiqueta::Code39, b.area.size());
    }
}

// Four labels, each a tag with its stub. The variant of three lines and the one that hides the
// extras exclude each other: with tresLinhas set, semExtra has no effect.
TImpCodigoBarra1::TImpCodigoBarra1(Consulta* codbarra, const ConfiguracaoEtiqueta& config,
                                   const OpcoesFolhaEtiqueta& opcoes, bool tresLinhas)
    : FolhaJetForm(codbarra, config, 290, config.alturaRodape) {
    const double esquerdas[] = {5, 171, 328, 490}, larguras[] = {139, 140, 149, 149};
    for (int k = 1; k <= 4; ++k) {
        // The objects have to exist before the lookups that follow, which use their results
        // without a check.
        posicao(k, esquerdas[k - 1], larguras[k - 1], TagComCanhoto());
        // The tag's block names the company of the sheet on every label.
        etiqueta().componente(QStringLiteral("Fantasia") + Letra(k))->campo = QStringLiteral("fantasiaA");
    }
    if (tresLinhas) {
        // A larger upper price pushes itself and the description above it up
        // from the barcode instead of running into the bars.
        for (int k = 1; k <= 4; ++k) {
            const QString n = QString::number(k);
            // The same name NomePreco gives the upper price: "ValorA", "ValorC", "ValorE" and
            // "ValorG".
            ComponenteRelatorio& preco = *etiqueta().componente(QStringLiteral("Valor") + QChar(u'A' + 2 * (k - 1)));
            preco.pontos = opcoes.fontePreco;
            // At 7 points or less the price fits the place it already has, so only the font
            // changes.
            if (opcoes.fontePreco <= 7) continue;
            // Names without a suffix belong to the first occurrence, so these are the upper bars
            // and the upper description.
            const ComponenteRelatorio& barra = *etiqueta().componente(QStringLiteral("Barra") + n);
            ComponenteRelatorio& descricao = *etiqueta().componente(QStringLiteral("Descricao") + n);
            // With a price font of 14 the height is 14 + 13 - 3 = 24. The bars start at 156, so
            // the price moves to 156 - 24 - 4 = 128, and the description, 11 tall, moves to 117.
            const double altura = opcoes.fontePreco + preco.area.height() - 3;
            preco.area = QRectF(preco.area.left(), barra.area.top() - altura - 4, preco.area.width(), altura);
            descricao.area.moveTop(preco.area.top() - descricao.area.height());
        }
    } else if (opcoes.semExtra) {
        // Only the first two labels' blocks are hidden, as the sheet was laid out.
        for (ComponenteRelatorio& c : etiqueta().componentes)
            if (c.tag == 1 || c.tag == 2) c.visivel = false;
    }
    // Hiding comes last and does not disturb the positions worked out above.
    if (opcoes.semPreco) escondePrecos(true, true);
}

// Four labels without the tag's head block, which is why there is nothing here for semExtra to
// hide.
TImpCodigoBarra4::TImpCodigoBarra4(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes)
    : FolhaJetForm(codbarra, config, 204, config.alturaRodape) {
    const double esquerdas[] = {5, 171, 328, 490}, larguras[] = {139, 140, 149, 149};
    const QList<Peca> pecas{{22, Conteudo::Fabrica},      {34, Conteudo::Descricao},  {46, Conteudo::PrecoAcima, 13},
                            {60, Conteudo::Barra, 27},    {88, Conteudo::Codigo, 13}, {140, Conteudo::Descricao},
                            {153, Conteudo::PrecoAbaixo, 13}, {167, Conteudo::Barra, 18}, {187, Conteudo::Codigo, 13}};
    for (int k = 1; k <= 4; ++k) posicao(k, esquerdas[k - 1], larguras[k - 1], pecas);
    // Either price needs both permissions: prices allowed at all, and its own place chosen. With
    // semPreco off, precoAcima on and precoAbaixo off, just the lower prices "ValorB", "ValorD",
    // "ValorF" and "ValorH" are hidden.
    escondePrecos(opcoes.semPreco || !opcoes.precoAcima, opcoes.semPreco || !opcoes.precoAbaixo);
}

// Passes 0 as the footer, so no footer band is made, and then replaces the right and bottom
// margins set by the base constructor.
TImpCodigoBarra5::TImpCodigoBarra5(Consulta* codbarra, const ConfiguracaoEtiqueta& config)
    : FolhaJetForm(codbarra, config, 246, 0) {
    relatorio.setMargens(config.leftBarra, config.topoBarra, 1, 0);
    QList<Peca> esquerda = GradeCabecalho();
    // Continues the shared heading with this sheet's own tops. The final code and price split
    // their line as in GradeDireita, 63 units and then the remainder.
    esquerda << Peca{119, Conteudo::Codigo, 13} << Peca{141, Conteudo::Descricao} << Peca{153, Conteudo::Barra, 27}
             << Peca{181, Conteudo::Codigo, 13} << Peca{200, Conteudo::Descricao} << Peca{213, Conteudo::Barra, 18}
             << Peca{233, Conteudo::Codigo, 13, false, 63} << Peca{233, Conteudo::PrecoAbaixo, 13, false, -63, 63};
    // The band itself starts 4 units in.
    posicao(1, 4 + 5, 139, esquerda);
    // The left edges come to 9, 195, 419 and 581. The two pairs are laid out from different lists
    // because their lines sit at different heights.
    posicao(2, 4 + 191, 140, esquerda);
    posicao(3, 4 + 415, 149, GradeDireita());
    posicao(4, 4 + 577, 149, GradeDireita());
}

// The left labels carry three groups of description, bars and code, against two in
// TImpCodigoBarra5; the right pair is the same on both sheets.
TImpCodigoBarra6::TImpCodigoBarra6(Consulta* codbarra, const ConfiguracaoEtiqueta& config)
    : FolhaJetForm(codbarra, config, 261, 0) {
    relatorio.setMargens(config.leftBarra, config.topoBarra, 1, 0);
    for (int k = 1; k <= 2; ++k) {
        QList<Peca> pecas = GradeCabecalho();
        // Each row is one group: description, bars, code. The last group of label 2 has its bars
        // and code one unit lower than on label 1.
        const double tops[3][3] = {{124, 137, 151}, {171, 184, 198}, {218, k == 1 ? 230.0 : 231.0, k == 1 ? 245.0 : 246.0}};
        for (int i = 0; i < 3; ++i) {
            pecas << Peca{tops[i][0], Conteudo::Descricao} << Peca{tops[i][1], Conteudo::Barra, 13};
            // The last code leaves room for the price beside it.
            pecas << (i < 2 ? Peca{tops[i][2], Conteudo::Codigo, 13} : Peca{tops[i][2], Conteudo::Codigo, 13, false, -72});
        }
        // The code before it is 137 - 72 = 65 wide, so the price starts at 65 and its 72 units end
        // at the label's edge. The 137 is the width handed to posicao below, and the two have to
        // change together.
        pecas << Peca{tops[2][2], Conteudo::PrecoAbaixo, 13, false, 72, 137 - 72};
        posicao(k, 4 + (k == 1 ? 5 : 184), 137, pecas);
    }
    posicao(3, 4 + 415, 149, GradeDireita());
    posicao(4, 4 + 577, 149, GradeDireita());
}

// Two labels side by side with their contents turned by 180 degrees. What stands lower on the
// sheet is read first, so the tops below run against the reading order.
TImpCodigoBarra2::TImpCodigoBarra2(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes)
    : FolhaEtiqueta(codbarra) {
    relatorio.setMargens(config.leftBarra, config.topoBarra, 5, 1);
    relatorio.setConsulta(codbarra_);
    BandaRelatorio& banda = relatorio.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Etiqueta"), 284);
    banda.consulta = codbarra_;
    banda.antesImprimir = [this](BandaRelatorio& b) { antesEtiqueta(b); };
    if (config.alturaRodape > 0)
        relatorio.adicionaBanda(BandaRelatorio::Tipo::RodapePagina, QStringLiteral("QrRodape"), config.alturaRodape);
    for (int k = 1; k <= 2; ++k) {
        const QString n = QString::number(k), x = Letra(k);
        // Label 1 is printed on the right: turned round it reads first.
        const double esquerda = k == 1 ? 173 : 7, largura = 149;
        const QString cod = QStringLiteral("cod") + n;
        // Captures by reference because it is used just within this pass of the loop. It also
        // hides the inherited texto, which is why the calls to that one are qualified.
        const auto texto = [&](const QString& nome, double topo, double esq, double larg, std::function<QString()> valor) {
            ComponenteRelatorio c;
            c.nome = nome;
            c.tipo = ComponenteRelatorio::Tipo::Expressao;
            c.area = QRectF(esq, topo, larg, 10);
            c.pontos = 9;
            c.rotacao = 180;
            c.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
            // A place without a label prints nothing.
            c.expressao = [this, cod, valor = std::move(valor)] { return FolhaEtiqueta::texto(cod).isEmpty() ? QString() : valor(); };
            banda.adiciona(c);
        };
        // Builds a function that reads the column when the row prints, not now.
        const auto campo = [this](const QString& nome) { return [this, nome] { return FolhaEtiqueta::texto(nome); }; };
        // The texts start about where the 25-unit bars end: 1 + 25 = 26 and 44 + 25 = 69. For the
        // third pair the price starts at 114 and the code one unit lower, at 115.
        const double barras[] = {1, 44, 90}, abaixo[] = {26, 69, 114};
        for (int i = 0; i < 3; ++i) {
            ComponenteRelatorio b;
            b.nome = QStringLiteral("Barra") + n + u'_' + QString::number(i + 1);
            b.tipo = ComponenteRelatorio::Tipo::Imagem;
            b.area = QRectF(esquerda, barras[i], largura, 25);
            b.estica = true;
            // The label number tells antesEtiqueta which code column to read for this picture.
            b.tag = k;
            banda.adiciona(b);
            // Under each barcode its price and its code, turned with the rest.
            const QString preco = QStringLiteral("preco") + n;
            // The price takes the left half and the code the right half, so once the label is
            // turned round the code comes first. This price has no currency sign, unlike the one
            // from preco.
            texto(QStringLiteral("Preco") + QChar(u'B' + i) + n, abaixo[i], esquerda, largura / 2,
                  [this, preco] {
                      const Campo c = codbarra_->campoSeExiste(preco);
                      return c.valido() ? FormataValorMascara(c.comoReal(), QStringLiteral("#,##0.00")) : QString();
                  });
            texto(QStringLiteral("Cod") + QChar(u'B' + i) + n, abaixo[i] + (i == 2 ? 1 : 0), esquerda + largura / 2,
                  largura / 2, campo(cod));
        }
        const QString descricao = QStringLiteral("descricao") + n;
        // Holds the second half of the description, placed above the first because the label is
        // read upside down. A description of 60 characters prints 25 on the line at 147 and the
        // next 25 here; the last 10 are left out.
        texto(QStringLiteral("Descricao") + n + QStringLiteral("_2"), 137, esquerda, largura,
              [this, descricao] { return FolhaEtiqueta::texto(descricao).mid(25, 25).trimmed(); });
        texto(QStringLiteral("Descricao") + n + QStringLiteral("_1"), 147, esquerda, largura,
              [this, descricao] { return FolhaEtiqueta::texto(descricao).left(25); });
        texto(QStringLiteral("Extra2") + x, 157, esquerda, largura, campo(QStringLiteral("extra2") + x));
        texto(QStringLiteral("Cod") + n, 167, esquerda, largura, campo(cod));
        texto(QStringLiteral("Extra1") + x, 177, esquerda, largura, campo(QStringLiteral("extra1") + x));
        texto(QStringLiteral("Fantasia") + x, 187, esquerda, largura,
              [this, n] { return FolhaEtiqueta::texto(QStringLiteral("fantasiaA")) + u' ' + n; });
    }
    // The letters B, C and D are those given to the three prices of each label above and have to
    // match them.
    if (opcoes.semPreco)
        for (int k = 1; k <= 2; ++k)
            for (QChar l : {u'B', u'C', u'D'})
                if (ComponenteRelatorio* c = banda.componente(QStringLiteral("Preco") + l + QString::number(k))) c->visivel = false;
}

// Goes through the objects themselves instead of a list of names, picking the pictures that carry
// a label number.
void TImpCodigoBarra2::antesEtiqueta(BandaRelatorio& banda) {
    for (ComponenteRelatorio& c : banda.componentes) {
        if (c.tipo != ComponenteRelatorio::Tipo::Imagem || !c.tag) continue;
        // The bars are turned with the texts; a reader reads them either way.
        c.imagem = barra(texto(QStringLiteral("cod") + QString::number(c.tag)), SimbologiaEtiqueta::Code39, c.area.size())
                       .mirrored(true, true);
    }
}
