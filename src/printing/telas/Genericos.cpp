/*
 * Builds the generic listings and the letterhead page from templates and adapts them to what the
 * caller filled in. A constructor loads its template and installs hooks; the caller then sets
 * queries, fields, captions and titles, and these must be in place before the report is prepared.
 * The antesPreparar hook decides once per run which columns, sums and bands show and which query
 * feeds them, and band hooks do the work of each row, such as row colour or looking for detail
 * rows. Components are found by name, so the names here must match the templates.
 */
#include "printing/telas/Genericos.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"

#include <QDateTime>

#include <algorithm>

#include <stdexcept>
#include <type_traits>

namespace {

// Pads to two digits: ("Lb", 3) gives "Lb03" and ("Lb", 14) gives "Lb14".
QString Nome(const char* prefixo, int i) { return QLatin1String(prefixo) + QString::number(i).rightJustified(2, u'0'); }

// The template is compiled in (or overridden in the installation's folder).
void Carrega(Relatorio& r, const QString& modelo) {
    const QString arquivo = LocalizaModelo(modelo, QString());
    QString erro;
    // Throwing here makes the listing's constructor fail, so no form exists without its
    // components.
    if (arquivo.isEmpty() || !CarregaModelo(r, arquivo, {}, {}, &erro))
        throw std::runtime_error("modelo de listagem ausente: " + modelo.toStdString() + " " + erro.toStdString());
}

// A text equal to the component's own name is the template's placeholder and counts as not filled.
bool TemTexto(const ComponenteRelatorio& c) { return !c.texto.trimmed().isEmpty() && c.texto != c.nome; }

// A4 for the custom-paper listings instead of the default printer's paper: a
// network option ("Todos os Módulos" of the configuration editor).
bool UsaPapelA4() { return FormProceda && ConfigAtiva(QStringLiteral("usarpapela4")); }

}  // namespace

TGenerico::TGenerico(const QString& modelo, int colunas) : colunas_(colunas) {
    // The compiled-in templates have to be registered before Carrega looks one up by name.
    IniciaModelosImpressao();
    Carrega(relatorio, modelo);
    // Cleared so that a title the caller leaves unset prints blank instead of the template's text.
    for (const char* nome : {"TituloPrincipal", "TituloSecundario", "TituloTerciario"})
        componente(QLatin1String(nome)).texto.clear();
    amarelo_ = TemConfigLocal(QStringLiteral("imprimeamarelo"));
}

TGenerico::~TGenerico() = default;

// For components the code cannot do without: a missing one throws and names itself. Where a
// component is optional, the code asks relatorio.componente and tests for null.
ComponenteRelatorio& TGenerico::componente(const QString& nome) {
    ComponenteRelatorio* c = relatorio.componente(nome);
    if (!c)
        throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *c;
}

ComponenteRelatorio& TGenerico::Lb(int i) { return componente(Nome("Lb", i)); }
ComponenteRelatorio& TGenerico::Db(int i) { return componente(Nome("Db", i)); }
// Sums are numbered without padding, "Soma1", unlike the columns' "Lb01".
ComponenteRelatorio& TGenerico::Soma(int i) { return componente(QStringLiteral("Soma%1").arg(i)); }
ComponenteRelatorio& TGenerico::SomaLabel(int i) { return componente(QStringLiteral("SomaLabel%1").arg(i)); }

// The band needs the query as well as the report, since the band steps through its rows; a
// template without BandaDados only gets the report's.
void TGenerico::setConsulta(Consulta* consulta) {
    relatorio.setConsulta(consulta);
    if (BandaRelatorio* b = relatorio.banda(u"BandaDados"))
        b->consulta = consulta;
}

void TGenerico::alinhaColunas() {
    // The used columns packed from the left, each data control under its
    // heading; a separator shows when the column after it shows.
    double x = 0.0;
    // With widths 50 and 80, column 1 starts at 0, its separator stands at 51.5 and column 2
    // starts at 54. A hidden column takes no room, so the next shown one moves into its place.
    for (int i = 1; i <= colunas_; ++i) {
        ComponenteRelatorio& lb = Lb(i);
        ComponenteRelatorio& db = Db(i);
        // The data control's visibility is the input here and the heading follows it, so callers
        // must settle it before packing.
        lb.visivel = db.visivel;
        if (!db.visivel)
            continue;
        lb.area.moveLeft(x);
        db.area.moveLeft(x);
        db.area.setWidth(lb.area.width());
        x += lb.area.width();
        for (const char* sep : {"Sh", "Shd"})
            if (ComponenteRelatorio* s = relatorio.componente(Nome(sep, i))) {
                s->area.moveLeft(x + 1.5);
                // The bound is tested first because asking for a column past the last one would
                // throw.
                s->visivel = i < colunas_ && Db(i + 1).visivel;
            }
        x += 4.0;
    }
    // The first pass skips hidden columns before it reaches their separators, so those are hidden
    // here.
    for (int i = 1; i <= colunas_; ++i)
        if (!Db(i).visivel)
            for (const char* sep : {"Sh", "Shd"})
                if (ComponenteRelatorio* s = relatorio.componente(Nome(sep, i)))
                    s->visivel = false;
}

// Common first step of a run: fills the version, time and user stamps and, when asked, shrinks the
// header. The yellow option is read again so that a change made since the form was built takes
// effect.
void TGenerico::antesImprimirComum(bool encolheCabecalho) {
    if (encolheCabecalho) {
        const bool terceiro = !TituloTerciario().texto.trimmed().isEmpty();
        TituloTerciario().visivel = terceiro;
        componente(QStringLiteral("QrLinha1")).visivel = terceiro;
        // Without a third title its rule is hidden too and the header gives back 16 units of
        // height.
        relatorio.banda(u"Cabecalho")->altura = terceiro ? 96 : 80;
    }
    componente(QStringLiteral("QrVersao")).texto = VersaoSistema;
    componente(QStringLiteral("QrDataHora")).texto = DataHoraAtual;
    componente(QStringLiteral("QrOperador")).texto = UsuarioLogado;
    amarelo_ = TemConfigLocal(QStringLiteral("imprimeamarelo"));
}

// Decides the totals from what the caller filled. The whole totals band hangs on the first sum, so
// a listing that fills only Soma2 prints no totals.
void TGenerico::somasETotalizador(int somas, int rotulos, const QString& totalizador) {
    for (int i = 1; i <= somas; ++i) {
        ComponenteRelatorio& s = Soma(i);
        s.visivel = !s.campo.isEmpty() || bool(s.expressao);
        // A query the caller chose for a sum is kept; only an unset one falls back to the
        // report's.
        if (!s.consulta)
            s.consulta = relatorio.consulta();
    }
    for (int i = 1; i <= rotulos; ++i)
        SomaLabel(i).visivel = TemTexto(SomaLabel(i));
    if (BandaRelatorio* t = relatorio.banda(totalizador))
        t->visivel = Soma(1).visivel;
}

// ---- TGenerico01 and TGenerico05 ----------------------------------------------------------------

namespace {

// What the two single-data-set listings share before and while they print.
template <class Form>
void MontaListagemSimples(Form& g, FormListagem tipo, AlternanciaLinhas& alternancia) {
    // The hooks hold references to the form and to the alternation, so both must stay at their
    // address for as long as the report can run.
    g.relatorio.antesPreparar = [&g, tipo](Relatorio& r) {
        const bool cinco = tipo == FormListagem::Generico05;
        for (int i = 1; i <= g.colunas(); ++i) {
            ComponenteRelatorio& d = g.Db(i);
            // These columns are computed for each row from their hint, which holds a field name.
            // Their own field is cleared so that it does not compete with the text the band hook
            // writes. Column 1 of Generico05 is left out and works as a plain field column.
            if (ColunaPreenchida(tipo, i) && !(cinco && i == 1)) {
                d.visivel = !g.Hint(i).trimmed().isEmpty();
                d.campo.clear();
            } else {
                // A field equal to the control's own name was never assigned, so without an
                // expression the column has nothing to print.
                const bool semCampo = (d.campo.isEmpty() || d.campo == d.nome) && !d.expressao;
                // In Generico05 a hint alone also shows the column, which keeps columns the caller
                // writes itself on the page.
                d.visivel = !semCampo || (cinco && i != 1 && !g.Hint(i).isEmpty());
                d.consulta = r.consulta();
                if (d.expressao)
                    d.tipo = ComponenteRelatorio::Tipo::Expressao;
            }
        }
        // Packing reads the visibilities just set, so it cannot come earlier.
        g.alinhaColunas();
        // Detail text: rich text wins; a memo whose hint is "help" holds rich text.
        ComponenteRelatorio& mb = g.MbDetalhada();
        ComponenteRelatorio& rich = g.MbRich();
        // The field is moved, not copied. When the report is prepared again the memo is already
        // empty and the rich control still has the field, so the outcome is the same.
        if (g.MbDetalhadaHint == u"help" && !mb.campo.isEmpty()) {
            rich.campo = mb.campo;
            mb.campo.clear();
        }
        for (ComponenteRelatorio* c : {&mb, &rich})
            c->consulta = r.consulta();
        // The two controls exclude each other, and the detail band disappears when neither has a
        // field.
        rich.visivel = !rich.campo.isEmpty();
        mb.visivel = !rich.visivel && !mb.campo.isEmpty();
        BandaRelatorio* detalhe = r.banda(u"QrDetalhada");
        detalhe->visivel = rich.visivel || mb.visivel;
        BandaRelatorio* dados = r.banda(u"BandaDados");
        // The row's height starts from the first column's, with 2 units to spare, and below it
        // only grows, when a picture reaches lower.
        dados->altura = g.Db(1).area.height() + 2;
        // Decided at compile time: the picture and footer members are used only for TGenerico01,
        // and this block is not instantiated for the other form.
        if constexpr (std::is_same_v<Form, TGenerico01>) {
            ComponenteRelatorio& img = g.DbImagem();
            img.visivel = !img.campo.isEmpty();
            img.consulta = r.consulta();
            if (img.visivel)
                dados->altura = std::max(dados->altura, img.area.bottom() + 2);
            ComponenteRelatorio& memo = *r.componente(u"QrMemo1");
            memo.texto = g.QrMemo1.join(u'\n');
            r.banda(u"QrRodape")->visivel = !memo.texto.isEmpty();
        }
        // Done last because the separators must span the final row height, picture included.
        for (int i = 1; i <= g.colunas(); ++i)
            if (ComponenteRelatorio* s = r.componente(QStringLiteral("Shd%1").arg(i, 2, 10, QLatin1Char('0'))))
                s->area.setHeight(dados->altura);
    };
    BandaRelatorio* dados = g.relatorio.banda(u"BandaDados");
    // Runs before each data row and writes the computed columns. The conditions that skip a column
    // mirror those of the preparation, so plain field columns are not overwritten.
    dados->antesImprimir = [&g, tipo, &alternancia](BandaRelatorio& b) {
        Consulta* c = g.relatorio.consulta();
        // Two decimals when the main form does not exist.
        const int decimais = FormProceda ? FormProceda->Decimais.toInt() : 2;
        for (int i = 1; i <= g.colunas(); ++i) {
            ComponenteRelatorio& d = g.Db(i);
            if (!d.visivel || !ColunaPreenchida(tipo, i) || (tipo == FormListagem::Generico05 && i == 1))
                continue;
            // A hint of "xx" marks a column the caller writes itself.
            if (tipo == FormListagem::Generico05 && i != 2 && g.Hint(i) == u"xx")
                continue;
            const QString campo = g.Hint(i).trimmed();
            // An unopened or empty query, or a hint that names no column, gives an invalid field,
            // and the column is then worked out from empty text.
            const Campo f = c && c->ativo() && !c->vazio() ? c->campoSeExiste(campo) : Campo();
            const ValorColuna v = PreencheColuna(tipo, i, g.Origem.value(campo), g.HelpKeyword(i),
                                                 f.valido() ? f.comoTexto() : QString(), decimais);
            d.texto = v.texto;
            // Only the horizontal bits are replaced; the vertical alignment of the template stays.
            if (v.centraliza)
                d.alinhamento = (d.alinhamento & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
        }
        if (g.amarelo()) {
            // proxima() moves the alternation on, so it is called once per row and its colour is
            // shared by the row and its detail text.
            const QColor cor = QColor::fromRgb(QRgb(alternancia.proxima()));
            b.fundo = cor;
            g.MbDetalhada().fundo = cor;
        } else {
            b.fundo = QColor();
        }
    };
}

}  // namespace

TGenerico01::TGenerico01() : TGenerico(QStringLiteral("generico01"), 14) {
    // With the A4 option on, custom paper is switched off, so the listing does not take the
    // current printer's paper.
    relatorio.setPapelPersonalizado(!UsaPapelA4());
    MontaListagemSimples(*this, FormListagem::Generico01, AlternanciaGenerico01);
    // The hook installed by MontaListagemSimples is copied before it is replaced, then called from
    // the new one. The stamps come first, then the columns, then the sums; without the copy the
    // column setup would be lost.
    auto antes = relatorio.antesPreparar;
    relatorio.antesPreparar = [this, antes](Relatorio& r) {
        antesImprimirComum(true);
        antes(r);
        somasETotalizador(5, 4, QStringLiteral("Totalizador"));
    };
}

TGenerico05::TGenerico05() : TGenerico(QStringLiteral("generico05"), 15) {
    // Same arrangement as TGenerico01 with one more column, its own alternation and no change to
    // the template's paper.
    MontaListagemSimples(*this, FormListagem::Generico05, AlternanciaGenerico05);
    auto antes = relatorio.antesPreparar;
    relatorio.antesPreparar = [this, antes](Relatorio& r) {
        antesImprimirComum(true);
        antes(r);
        somasETotalizador(5, 4, QStringLiteral("Totalizador"));
    };
}

// ---- TGenerico02 --------------------------------------------------------------------------------------

TGenerico02::TGenerico02() : TGenerico(QStringLiteral("generico02"), 14) {
    relatorio.setPapelPersonalizado(!UsaPapelA4());
    // Prepares a master and detail listing: columns and sums read the detail query, the group line
    // reads the master. Both are looked up when the hook runs, so setConsulta and setDetalhe must
    // have been called by then.
    relatorio.antesPreparar = [this](Relatorio& r) {
        antesImprimirComum(false);
        TituloTerciario().visivel = !TituloTerciario().texto.trimmed().isEmpty();
        for (int i = 1; i <= colunas_; ++i) {
            ComponenteRelatorio& d = Db(i);
            d.visivel = !((d.campo.isEmpty() || d.campo == d.nome) && !d.expressao);
            d.consulta = detalhe_;
            if (d.expressao)
                d.tipo = ComponenteRelatorio::Tipo::Expressao;
        }
        ComponenteRelatorio& mbx = Mbx();
        mbx.visivel = !mbx.campo.isEmpty() && mbx.campo != u"Mbx";
        mbx.consulta = detalhe_;
        alinhaColunas();
        // Placed after alinhaColunas, which would otherwise hide heading 6 again when its data
        // control has no field. The data control is hidden so that two fields do not print over
        // each other.
        if (mbx.visivel) {
            // The multi-line field takes the place of column 6.
            Lb(6).visivel = true;
            mbx.area.setLeft(Lb(6).area.left());
            mbx.area.setWidth(Lb(6).area.width());
            Db(6).visivel = false;
        }
        ComponenteRelatorio& mb = MbDetalhada();
        mb.visivel = !mb.campo.isEmpty();
        mb.consulta = detalhe_;
        if (mb.visivel)
            mb.area.setWidth(Db(5).area.left() + Db(5).area.width());
        r.banda(u"QrDetalhada")->visivel = mb.visivel;
        // With no multi-line text to make room for, the detail row goes back to a single line's
        // height.
        if (!mb.visivel && !mbx.visivel)
            r.banda(u"Sub")->altura = 18;
        MasterComplementoLabel().visivel = MasterComplementoLabel().texto != MasterComplementoLabel().nome;
        MasterComplemento().visivel = !MasterComplemento().campo.isEmpty();
        if (MasterComplemento().tag == 1)
            MasterComplemento().alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        MasterDb().consulta = MasterComplemento().consulta = r.consulta();
        for (int i = 1; i <= 3; ++i) {
            ComponenteRelatorio& s = Soma(i);
            // Only the first sum may live on an expression alone; the second and third need a
            // field.
            s.visivel = !s.campo.isEmpty() || (i == 1 && bool(s.expressao));
            if (!s.consulta)
                s.consulta = detalhe_;
            SomaLabel(i).visivel = SomaLabel(i).texto != SomaLabel(i).nome;
        }
        r.banda(u"Totalizador")->visivel =
            Soma(1).visivel || Soma(2).visivel || Soma(3).visivel || SomaLabel(1).visivel;
        for (int i = 1; i <= 5; ++i) {
            ComponenteRelatorio& s = SomaParcial(i);
            s.visivel = !s.campo.isEmpty() || (i == 1 && bool(s.expressao));
            if (!s.consulta)
                s.consulta = detalhe_;
        }
        for (int i = 1; i <= 4; ++i) {
            ComponenteRelatorio& l = SomaParcialLabel(i);
            // The fourth label must also hold some text, while the first three show even when
            // blank, provided they differ from their own names.
            l.visivel = l.texto != l.nome && (i != 4 || !l.texto.trimmed().isEmpty());
        }
        // Kept for the subtotal band, whose hook combines it with whether the current group has
        // rows.
        parcialVisivel_ = SomaParcial(1).visivel || SomaParcial(2).visivel || SomaParcial(3).visivel;
    };
    // A master row without detail rows prints its group line alone.
    relatorio.banda(u"Det")->antesImprimir = [this](BandaRelatorio& b) {
        // Worked out anew for each master row; the headings below and the subtotal band rely on
        // it.
        temDetalhe_ = false;
        BandaRelatorio* sub = relatorio.banda(u"Sub");
        Consulta* m = relatorio.consulta();
        if (detalhe_ && detalhe_->ativo() && m && m->ativo()) {
            // Without a linking field the first detail row already counts as a match, so any
            // non-empty detail gives the group its headings.
            const QString chave = sub->campoMestre.isEmpty() ? QString() : m->campo(sub->campoMestre).comoTexto();
            // The search moves the detail query's cursor, so the position is saved and put back,
            // or the detail band could start from the wrong row. The scan stops at the first
            // match.
            const int antes = detalhe_->numeroRegistro();
            for (detalhe_->primeiro(); !detalhe_->eof() && !temDetalhe_; detalhe_->proximo())
                temDetalhe_ = sub->campoMestre.isEmpty() || detalhe_->campo(sub->campoDetalhe).comoTexto() == chave;
            if (antes > 0)
                detalhe_->vaiPara(antes);
        }
        // The taller band has room for the column headings under the group line.
        b.altura = temDetalhe_ ? 41 : 20;
        for (int i = 1; i <= colunas_; ++i) {
            // Column 6 is the exception, since its data control is hidden while the multi-line
            // field stands in its place.
            Lb(i).visivel = temDetalhe_ && (Db(i).visivel || (i == 6 && Mbx().visivel));
            if (ComponenteRelatorio* s = relatorio.componente(QStringLiteral("Sh%1").arg(i, 2, 10, QLatin1Char('0'))))
                s->visivel = temDetalhe_ && (i == 1 || (i < colunas_ && Db(i + 1).visivel));
        }
        componente(QStringLiteral("QrLinha3")).visivel = temDetalhe_;
        componente(QStringLiteral("LInhaX")).visivel = temDetalhe_;
    };
    relatorio.banda(u"TotalizadorParcial")->antesImprimir = [this](BandaRelatorio& b) {
        // The flag is the one set by the master band, which prints before its group's subtotal.
        b.visivel = parcialVisivel_ && temDetalhe_;
    };
    relatorio.banda(u"Sub")->antesImprimir = [this](BandaRelatorio& b) {
        if (!amarelo_) {
            b.fundo = QColor();
            return;
        }
        // This listing alternates through its own member, so its colours do not depend on other
        // forms' runs.
        const QColor cor = QColor::fromRgb(QRgb(alternancia_.proxima()));
        b.fundo = cor;
        Mbx().fundo = cor;
    };
}

void TGenerico02::setConsulta(Consulta* mestre) {
    relatorio.setConsulta(mestre);
    relatorio.banda(u"Det")->consulta = mestre;
}

// Ties each detail row to its master: rows print where campoDetalhe equals the master's
// campoMestre. The pointer is only kept, so the query must outlive the report's runs.
void TGenerico02::setDetalhe(Consulta* detalhe, const QString& campoMestre, const QString& campoDetalhe) {
    detalhe_ = detalhe;
    BandaRelatorio* sub = relatorio.banda(u"Sub");
    sub->consulta = detalhe;
    sub->campoMestre = campoMestre;
    sub->campoDetalhe = campoDetalhe;
}

ComponenteRelatorio& TGenerico02::SomaParcial(int i) { return componente(QStringLiteral("SomaParcial%1").arg(i)); }
ComponenteRelatorio& TGenerico02::SomaParcialLabel(int i) {
    return componente(QStringLiteral("SomaParcialLabel%1").arg(i));
}

// ---- TPapelTimbrado ----------------------------------------------------------------------------------

TPapelTimbrado::TPapelTimbrado() : FormRelatorio(QStringLiteral("PapelTimbrado")) {
    IniciaModelosImpressao();
    Carrega(relatorio, QStringLiteral("papeltimbrado"));
    relatorio.antesPreparar = [this](Relatorio& r) {
        // Set before any early return, so the text prints even when the pictures cannot be had.
        r.componente(u"RlTexto")->texto = RlTexto.join(u'\n');
        // Without the configuration row the page prints without pictures.
        if (!FormProceda)
            return;
        Consulta c(&FormProceda->ZelvarRede, QStringLiteral("ConfigVentro"));
        c.setSql(QStringLiteral("select sindicatologotop,sindicatologobot from configventro limit 0,1"));
        try {
            if (!c.abre() || c.vazio())
                return;
            // The pictures are decoded into images of their own, which stay valid after the local
            // query is gone. Data that does not decode gives a null image.
            r.componente(u"QrTopo")->imagem = QImage::fromData(c.campo(QStringLiteral("sindicatologotop")).comoBytes());
            r.componente(u"QrRodape")->imagem =
                QImage::fromData(c.campo(QStringLiteral("sindicatologobot")).comoBytes());
        } catch (...) {
        }
    };
}

// ---- the column listings with separators -------------------------------------------------------------

TImpGenerico::TImpGenerico(const QString& modelo, int colunas, int separadores)
    : TGenerico(modelo, colunas), separadores_(separadores) {
    // Headings and fields start hidden: a listing shows what its caller fills.
    for (int i = 1; i <= colunas_; ++i) {
        Lb(i).visivel = false;
        Db(i).visivel = false;
    }
    for (int i = 1; i <= separadores_; ++i) {
        Sh(i).visivel = false;
        Shd(i).visivel = false;
    }
    // The template decides how many sums there are: the loop ends at the first number it lacks, so
    // its sums must be numbered without gaps.
    for (int i = 1; relatorio.componente(QStringLiteral("Soma%1").arg(i)); ++i) {
        Soma(i).visivel = false;
        if (ComponenteRelatorio* l = relatorio.componente(QStringLiteral("SomaLabel%1").arg(i))) l->visivel = false;
    }
}

// The separators are required up to the count given to the constructor; a template with fewer
// makes that constructor throw.
ComponenteRelatorio& TImpGenerico::Sh(int i) { return componente(Nome("Sh", i)); }
ComponenteRelatorio& TImpGenerico::Shd(int i) { return componente(Nome("Shd", i)); }

void TImpGenerico::carimbos() {
    // The stamps are best-effort: a listing prints without them.
    const QDateTime agora = QDateTime::currentDateTime();
    // The clock was read once, so the date and time stamps belong to the same instant even around
    // midnight.
    if (ComponenteRelatorio* v = relatorio.componente(u"QrVersao")) v->texto = VersaoSistema;
    if (ComponenteRelatorio* d = relatorio.componente(u"Data")) d->texto = agora.toString(QStringLiteral("dd/MM/yyyy"));
    if (ComponenteRelatorio* h = relatorio.componente(u"Hora")) h->texto = agora.toString(QStringLiteral("HH:mm:ss"));
}

// Shows the columns that have a field and lines each one up with its heading. Unlike alinhaColunas
// it does not pack them: headings stay where the template or the caller put them, so a hidden
// column leaves its gap.
void TImpGenerico::montaColunas(Consulta* dados, bool nomePadrao) {
    for (int i = 1; i <= colunas_; ++i) {
        ComponenteRelatorio& lb = Lb(i);
        ComponenteRelatorio& db = Db(i);
        const QString campo = db.campo.trimmed();
        // With nomePadrao a field that repeats the control's name, in any letter case, counts as
        // unset; without it any non-blank field shows.
        db.visivel = !campo.isEmpty() && !(nomePadrao && campo.compare(db.nome, Qt::CaseInsensitive) == 0);
        db.area.moveLeft(lb.area.left());
        db.area.setWidth(lb.area.width());
        lb.visivel = db.visivel;
        // The third column may read a second data set of the caller's.
        if (i != 3 || !db.consulta) db.consulta = dados;
    }
    // TImpGenerico03 is built with no separators and leaves here.
    if (separadores_ < 1) return;
    // The first separator always stands before the second heading; the
    // others before their next heading, when it shows.
    for (int i = 1; i <= separadores_; ++i) {
        ComponenteRelatorio& sh = Sh(i);
        // Separator i belongs to heading i + 1, so a listing must have at least one column more
        // than separators, as 14 and 13, 12 and 11, or 10 and 9.
        sh.area.moveLeft(Lb(i + 1).area.left() - 5);
        sh.visivel = i == 1 || Lb(i + 1).visivel;
        Shd(i).area.moveLeft(sh.area.left());
        Shd(i).visivel = sh.visivel;
    }
}

namespace {
bool TemSoma(const ComponenteRelatorio& s) { return !s.campo.trimmed().isEmpty() || bool(s.expressao); }
// Only switches a sum on, never off: it relies on the constructor having hidden the sums. The
// query is filled in only where the caller gave none.
void SomaEm(ComponenteRelatorio& s, Consulta* dados) {
    if (TemSoma(s)) s.visivel = true;
    if (!s.consulta) s.consulta = dados;
}
}  // namespace

// ---- TImpGenerico01 -----------------------------------------------------------------------------------

TImpGenerico01::TImpGenerico01() : TImpGenerico(QStringLiteral("impgenerico01"), 14, 13) {
    // The extra field, the totals and the footer start hidden. The first two are decided again in
    // each preparation, while the footer stays hidden here unless the caller shows it.
    componente(QStringLiteral("F01")).visivel = false;
    relatorio.banda(u"Totalizador")->visivel = false;
    relatorio.banda(u"Rodape")->visivel = false;
    relatorio.antesPreparar = [this](Relatorio&) { ImpGenerico01BeforePrint(); };
    relatorio.banda(u"BandaDados")->antesImprimir = [this](BandaRelatorio& b) { BandaDadosBeforePrint(b); };
}

void TImpGenerico01::ImpGenerico01BeforePrint() {
    // The stamps and rules follow the page's width.
    const double largura = PaginasPreparadas::px(relatorio.larguraFaixa());
    // Captions sit 42 units left of their values: for a width of 700 they start at 601 and 643,
    // and the rules end up 685 wide.
    for (const char* n : {"QrPagina", "QrData", "QrHora", "Versao"}) componente(QLatin1String(n)).area.moveLeft(largura - 99);
    for (const char* n : {"Pagina", "Data", "Hora", "QrVersao"}) componente(QLatin1String(n)).area.moveLeft(largura - 57);
    for (const char* n : {"QrLinha1", "QrLinha2", "QrLinha3"}) componente(QLatin1String(n)).area.setWidth(largura - 15);
    componente(QStringLiteral("Observacao")).area.setWidth(largura - 15);
    carimbos();
    amarelo_ = TemConfigLocal(QStringLiteral("imprimeamarelo"));
    // Passing true hides columns whose field is still the control's own name.
    montaColunas(relatorio.consulta(), true);
    for (int i = 1; i <= 5; ++i) SomaEm(Soma(i), relatorio.consulta());
    // Read after the sums are settled, since the first of them decides whether the totals band
    // prints.
    relatorio.banda(u"Totalizador")->visivel = Soma(1).visivel;
    for (int i = 1; i <= 3; ++i) SomaLabel(i).visivel = !SomaLabel(i).texto.trimmed().isEmpty();
    ComponenteRelatorio& f01 = componente(QStringLiteral("F01"));
    f01.visivel = TemSoma(f01);
    // A value that comes from an expression needs the matching type, or the field road would be
    // taken.
    if (f01.expressao) f01.tipo = ComponenteRelatorio::Tipo::Expressao;
    if (!f01.consulta) f01.consulta = relatorio.consulta();
    BandaRelatorio* dados = relatorio.banda(u"BandaDados");
    for (int i = 1; i <= separadores_; ++i) Shd(i).area.setHeight(dados->altura);
}

void TImpGenerico01::BandaDadosBeforePrint(BandaRelatorio& b) {
    // Without the yellow option the rows stay white and the run's
    // alternation does not move.
    if (!amarelo_) {
        b.fundo = QColor();
        return;
    }
    // The alternation is shared by name and not held by the form, so it carries on from where the
    // last use left it. Fields get the same colour as the band so that the stripe is unbroken.
    const QColor cor = QColor::fromRgb(QRgb(AlternanciaImpGenerico01.proxima()));
    b.fundo = cor;
    for (int i = 1; i <= colunas_; ++i) Db(i).fundo = cor;
    componente(QStringLiteral("F01")).fundo = cor;
}

// ---- TImpGenerico02 -----------------------------------------------------------------------------------

TImpGenerico02::TImpGenerico02() : TImpGenerico(QStringLiteral("impgenerico02"), 12, 11) {
    // No default field names here: a named field decides.
    for (int i = 1; i <= colunas_; ++i) Db(i).campo.clear();
    componente(QStringLiteral("F01")).visivel = false;
    relatorio.banda(u"Totalizador")->visivel = false;
    relatorio.antesPreparar = [this](Relatorio&) { ImpGenerico02BeforePrint(); };
    // A master row without detail rows prints its line alone.
    relatorio.banda(u"BandaMaster")->antesImprimir = [this](BandaRelatorio&) {
        bool tem = false;
        BandaRelatorio* d = relatorio.banda(u"BandaDados");
        Consulta* m = relatorio.consulta();
        if (detalhe_ && detalhe_->ativo() && !detalhe_->vazio()) {
            // Without a link, or without an open master, any row in the detail query counts as
            // belonging to the group.
            if (d->campoMestre.isEmpty() || !m || !m->ativo()) {
                tem = true;
            } else {
                const QString chave = m->campo(d->campoMestre).comoTexto();
                // The detail cursor is put back after the search, because the detail band reads
                // the same query. The loop ends at the first row with the master's key.
                const int antes = detalhe_->numeroRegistro();
                for (detalhe_->primeiro(); !detalhe_->eof() && !tem; detalhe_->proximo())
                    tem = detalhe_->campo(d->campoDetalhe).comoTexto() == chave;
                if (antes > 0) detalhe_->vaiPara(antes);
            }
        }
        // A subtotal prints only for a group with rows, and only when the preparation found
        // something to sum.
        relatorio.banda(u"TotalParcial")->visivel = tem && subtotal_;
    };
}

void TImpGenerico02::setConsulta(Consulta* mestre) {
    relatorio.setConsulta(mestre);
    relatorio.banda(u"BandaMaster")->consulta = mestre;
    // The group field reads the master too; the preparation sets it again only if it was left
    // without a query.
    MasterDb().consulta = mestre;
}

// Must be called before the report is prepared, since the columns, the sums and the subtotal take
// their query from here.
void TImpGenerico02::setDetalhe(Consulta* detalhe, const QString& campoMestre, const QString& campoDetalhe) {
    detalhe_ = detalhe;
    BandaRelatorio* d = relatorio.banda(u"BandaDados");
    d->consulta = detalhe;
    d->campoMestre = campoMestre;
    d->campoDetalhe = campoDetalhe;
}

void TImpGenerico02::ImpGenerico02BeforePrint() {
    carimbos();
    // False because the constructor emptied the template's field names, so whatever is there now
    // was put there by the caller.
    montaColunas(detalhe_, false);
    if (!MasterDb().consulta) MasterDb().consulta = relatorio.consulta();
    for (int i = 1; i <= 5; ++i) {
        SomaEm(Soma(i), detalhe_);
        // Labels depend on the first sum, which is already settled when the loop reaches its own
        // label at i = 1. Without a first sum no label shows.
        SomaLabel(i).visivel = !SomaLabel(i).texto.trimmed().isEmpty() && Soma(1).visivel;
    }
    relatorio.banda(u"Totalizador")->visivel = Soma(1).visivel;
    ComponenteRelatorio& f01 = componente(QStringLiteral("F01"));
    f01.visivel = TemSoma(f01);
    if (f01.expressao) f01.tipo = ComponenteRelatorio::Tipo::Expressao;
    // Set without a test, so any query the caller gave this field is replaced by the detail one.
    f01.consulta = detalhe_;
    // The group's subtotal sums its own detail rows.
    ComponenteRelatorio& sub = componente(QStringLiteral("DbSubTotal1"));
    sub.consulta = detalhe_;
    // Remembered for the master band's hook, which has to decide on the subtotal band for each
    // group.
    subtotal_ = TemSoma(sub);
    sub.visivel = subtotal_;
    componente(QStringLiteral("LbSubTotal1")).visivel = subtotal_;
}

// ---- TImpGenerico03 -----------------------------------------------------------------------------------

TImpGenerico03::TImpGenerico03() : TImpGenerico(QStringLiteral("impgenerico03"), 22, 0) {
    relatorio.imprimeSeVazio = false;
    relatorio.banda(u"QrSumario")->visivel = false;
    relatorio.banda(u"QrSumario")->fundo = QColor(255, 255, 242);
    relatorio.antesPreparar = [this](Relatorio&) { ImpGenerico03BeforePrint(); };
}

// Lays out a record card from a table of caption and value pairs, pair 1 on Lb01 and Db01 and so
// on. Values stretch up to what follows on their line, and the last value of a line is noted for
// ImpGenerico03BeforePrint to finish.
void TImpGenerico03::PoePares(std::span<const ParFicha> pares) {
    // Emptied first, so that a second call does not widen values by the positions of the previous
    // layout.
    finsDeLinha_.clear();
    // Pairs beyond the 22 controls of the template are not placed.
    const int n = std::min(int(pares.size()), colunas_);
    for (int i = 0; i < n; ++i) {
        const ParFicha& p = pares[size_t(i)];
        ComponenteRelatorio& rotulo = Lb(i + 1);
        ComponenteRelatorio& valor = Db(i + 1);
        rotulo.texto = QString::fromUtf8(p.rotulo);
        // A caption wider than its slot gets its text's width plus 2, so it is not cut off.
        const double largura = std::max(double(p.larg), rotulo.larguraTexto(rotulo.texto) + 2.0);
        rotulo.area = QRectF(p.esq, p.topo, largura, 14);
        // What comes next on the line: the next caption, or the next value
        // where that caption is empty.
        double seguinte = -1;
        // Searches the whole table for the nearest start to the right with the same top, so the
        // pairs need not be sorted.
        for (const ParFicha& o : pares) {
            if (o.topo != p.topo || o.esq <= p.esq) continue;
            const double inicio = *o.rotulo ? o.esq : o.esqValor;
            if (seguinte < 0 || inicio < seguinte) seguinte = inicio;
        }
        // With a caption 40 wide at 0, a value slot at 45 that is 60 wide, and the next caption at
        // 150, the value starts at max(45, 42) = 45 and ends at max(105, 147) = 147.
        const double esquerda = std::max(double(p.esqValor), p.esq + largura + 2.0);
        // With nothing to the right, seguinte is -1 and the slot's own end wins.
        const double direita = std::max(double(p.esqValor + p.largValor), seguinte - 3.0);
        valor.campo = QString::fromUtf8(p.campo);
        // The width is kept at 1 or more, since a long caption can push the start past the end.
        valor.area = QRectF(esquerda, p.topo, std::max(direita - esquerda, 1.0), 14);
        // Stored counting from 1, as Db() expects.
        if (seguinte < 0) finsDeLinha_ << i + 1;
    }
}

void TImpGenerico03::ImpGenerico03BeforePrint() {
    carimbos();
    // The caller places captions and values itself: only shown or hidden here.
    for (int i = 1; i <= colunas_; ++i) {
        ComponenteRelatorio& db = Db(i);
        // A blank field hides the value and its caption together, so the card has no captions
        // without a value.
        db.visivel = !db.campo.trimmed().isEmpty();
        db.consulta = relatorio.consulta();
        Lb(i).visivel = db.visivel;
    }
    // The last value of a line reaches to the band's end, or into the right
    // margin up to 2 mm from the paper's edge: known now that the paper is.
    const double fim = PaginasPreparadas::px(
        std::max(relatorio.larguraFaixa(), relatorio.larguraPagina() - relatorio.margemEsquerda() - 2.0));
    for (int i : finsDeLinha_) {
        QRectF& area = Db(i).area;
        // Values are only widened, never cut, so one that already reaches further keeps its area.
        if (area.right() < fim) area.setRight(fim);
    }
    BandaRelatorio* dados = relatorio.banda(u"BandaDados");
    // The rule follows the band's height as it is at this moment, so a height the caller sets must
    // be set before the report is prepared.
    componente(QStringLiteral("QrLinha")).area.moveTop(dados->altura - 1);
    for (const char* n : {"QrExpressao1", "QrExpressao2"})
        if (!componente(QLatin1String(n)).consulta) componente(QLatin1String(n)).consulta = relatorio.consulta();
}

// ---- TImpGenerico04 -----------------------------------------------------------------------------------

TImpGenerico04::TImpGenerico04() : TImpGenerico(QStringLiteral("impgenerico04"), 10, 9) {
    // Custom paper is asked for whatever the A4 option says, so this listing takes the current
    // printer's paper.
    relatorio.setPapelPersonalizado(true);
    relatorio.banda(u"Totalizador")->visivel = false;
    relatorio.banda(u"Totalizador")->fundo = QColor(255, 255, 242);
    componente(QStringLiteral("QrLinha1")).cor = QColor(192, 192, 192);
    // The second and third master pairs are optional: they stay hidden until the preparation finds
    // a field in them.
    for (const char* n : {"MLb02", "MDb02", "MLb03", "MDb03"}) componente(QLatin1String(n)).visivel = false;
    for (const char* n : {"MLb01", "MLb02", "MLb03"}) componente(QLatin1String(n)).fundo = QColor(255, 255, 242);
    for (int i = 1; i <= colunas_; ++i) Lb(i).fundo = QColor(255, 255, 230);
    relatorio.antesPreparar = [this](Relatorio&) { SangriaAnaliticaBeforePrint(); };
}

void TImpGenerico04::setConsulta(Consulta* mestre) {
    relatorio.setConsulta(mestre);
    // The master feeds the header band here, with the detail rows in BandaDados below it.
    relatorio.banda(u"QrCabecalho")->consulta = mestre;
}

void TImpGenerico04::setDetalhe(Consulta* detalhe, const QString& campoMestre, const QString& campoDetalhe) {
    detalhe_ = detalhe;
    BandaRelatorio* d = relatorio.banda(u"BandaDados");
    d->consulta = detalhe;
    d->campoMestre = campoMestre;
    d->campoDetalhe = campoDetalhe;
}

void TImpGenerico04::SangriaAnaliticaBeforePrint() {
    carimbos();
    // The logo keeps its picture's own width at the fixed height.
    ComponenteRelatorio& logo = Imagem();
    // Without a picture the logo keeps the width of the template.
    if (!logo.imagem.isNull()) logo.area.setWidth(logo.imagem.width());
    logo.area.setHeight(48);
    montaColunas(detalhe_, true);
    SomaEm(Soma(1), detalhe_);
    // Needs the line before it, which decides whether the sum shows; a label does not print
    // without its sum.
    SomaLabel(1).visivel = Soma(1).visivel && !SomaLabel(1).texto.trimmed().isEmpty();
    relatorio.banda(u"Totalizador")->visivel = Soma(1).visivel;
    componente(QStringLiteral("MDb01")).consulta = relatorio.consulta();
    for (int i = 2; i <= 3; ++i) {
        ComponenteRelatorio& m = componente(QStringLiteral("MDb%1").arg(i, 2, 10, QLatin1Char('0')));
        // A pair without a field is skipped with its caption still hidden from the constructor;
        // the first pair has no such test.
        if (m.campo.trimmed().isEmpty()) continue;
        m.visivel = true;
        m.consulta = relatorio.consulta();
        componente(QStringLiteral("MLb%1").arg(i, 2, 10, QLatin1Char('0'))).visivel = true;
    }
}
