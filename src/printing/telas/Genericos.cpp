#include "printing/telas/Genericos.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"

#include <stdexcept>
#include <type_traits>

namespace {

QString Nome(const char* prefixo, int i) { return QLatin1String(prefixo) + QString::number(i).rightJustified(2, u'0'); }

// The template is compiled in (or overridden in the installation's folder).
void Carrega(Relatorio& r, const QString& modelo) {
    const QString arquivo = LocalizaModelo(modelo, QString());
    QString erro;
    if (arquivo.isEmpty() || !CarregaModelo(r, arquivo, {}, {}, &erro))
        throw std::runtime_error("modelo de listagem ausente: " + modelo.toStdString() + " " + erro.toStdString());
}

bool TemTexto(const ComponenteRelatorio& c) { return !c.texto.trimmed().isEmpty() && c.texto != c.nome; }

}  // namespace

TGenerico::TGenerico(const QString& modelo, int colunas) : colunas_(colunas) {
    IniciaModelosImpressao();
    Carrega(relatorio, modelo);
    for (const char* nome : {"TituloPrincipal", "TituloSecundario", "TituloTerciario"})
        componente(QLatin1String(nome)).texto.clear();
    amarelo_ = TemConfigLocal(QStringLiteral("imprimeamarelo"));
}

TGenerico::~TGenerico() = default;

ComponenteRelatorio& TGenerico::componente(const QString& nome) {
    ComponenteRelatorio* c = relatorio.componente(nome);
    if (!c)
        throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *c;
}

ComponenteRelatorio& TGenerico::Lb(int i) { return componente(Nome("Lb", i)); }
ComponenteRelatorio& TGenerico::Db(int i) { return componente(Nome("Db", i)); }
ComponenteRelatorio& TGenerico::Soma(int i) { return componente(QStringLiteral("Soma%1").arg(i)); }
ComponenteRelatorio& TGenerico::SomaLabel(int i) { return componente(QStringLiteral("SomaLabel%1").arg(i)); }

void TGenerico::setConsulta(Consulta* consulta) {
    relatorio.setConsulta(consulta);
    if (BandaRelatorio* b = relatorio.banda(u"BandaDados"))
        b->consulta = consulta;
}

void TGenerico::alinhaColunas() {
    // The used columns packed from the left, each data control under its
    // heading; a separator shows when the column after it shows.
    double x = 0.0;
    for (int i = 1; i <= colunas_; ++i) {
        ComponenteRelatorio& lb = Lb(i);
        ComponenteRelatorio& db = Db(i);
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
                s->visivel = i < colunas_ && Db(i + 1).visivel;
            }
        x += 4.0;
    }
    for (int i = 1; i <= colunas_; ++i)
        if (!Db(i).visivel)
            for (const char* sep : {"Sh", "Shd"})
                if (ComponenteRelatorio* s = relatorio.componente(Nome(sep, i)))
                    s->visivel = false;
}

void TGenerico::antesImprimirComum(bool encolheCabecalho) {
    if (encolheCabecalho) {
        const bool terceiro = !TituloTerciario().texto.trimmed().isEmpty();
        TituloTerciario().visivel = terceiro;
        componente(QStringLiteral("QrLinha1")).visivel = terceiro;
        relatorio.banda(u"Cabecalho")->altura = terceiro ? 96 : 80;
    }
    componente(QStringLiteral("QrVersao")).texto = VersaoSistema;
    componente(QStringLiteral("QrDataHora")).texto = DataHoraAtual;
    componente(QStringLiteral("QrOperador")).texto = UsuarioLogado;
    amarelo_ = TemConfigLocal(QStringLiteral("imprimeamarelo"));
}

void TGenerico::somasETotalizador(int somas, int rotulos, const QString& totalizador) {
    for (int i = 1; i <= somas; ++i) {
        ComponenteRelatorio& s = Soma(i);
        s.visivel = !s.campo.isEmpty() || bool(s.expressao);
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
    g.relatorio.antesPreparar = [&g, tipo](Relatorio& r) {
        const bool cinco = tipo == FormListagem::Generico05;
        for (int i = 1; i <= g.colunas(); ++i) {
            ComponenteRelatorio& d = g.Db(i);
            if (ColunaPreenchida(tipo, i) && !(cinco && i == 1)) {
                d.visivel = !g.Hint(i).trimmed().isEmpty();
                d.campo.clear();
            } else {
                const bool semCampo = (d.campo.isEmpty() || d.campo == d.nome) && !d.expressao;
                d.visivel = !semCampo || (cinco && i != 1 && !g.Hint(i).isEmpty());
                d.consulta = r.consulta();
                if (d.expressao)
                    d.tipo = ComponenteRelatorio::Tipo::Expressao;
            }
        }
        g.alinhaColunas();
        // Detail text: rich text wins; a memo whose hint is "help" holds rich text.
        ComponenteRelatorio& mb = g.MbDetalhada();
        ComponenteRelatorio& rich = g.MbRich();
        if (g.MbDetalhadaHint == u"help" && !mb.campo.isEmpty()) {
            rich.campo = mb.campo;
            mb.campo.clear();
        }
        for (ComponenteRelatorio* c : {&mb, &rich})
            c->consulta = r.consulta();
        rich.visivel = !rich.campo.isEmpty();
        mb.visivel = !rich.visivel && !mb.campo.isEmpty();
        BandaRelatorio* detalhe = r.banda(u"QrDetalhada");
        detalhe->visivel = rich.visivel || mb.visivel;
        BandaRelatorio* dados = r.banda(u"BandaDados");
        dados->altura = g.Db(1).area.height() + 2;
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
        for (int i = 1; i <= g.colunas(); ++i)
            if (ComponenteRelatorio* s = r.componente(QStringLiteral("Shd%1").arg(i, 2, 10, QLatin1Char('0'))))
                s->area.setHeight(dados->altura);
    };
    BandaRelatorio* dados = g.relatorio.banda(u"BandaDados");
    dados->antesImprimir = [&g, tipo, &alternancia](BandaRelatorio& b) {
        Consulta* c = g.relatorio.consulta();
        const int decimais = FormProceda ? FormProceda->Decimais.toInt() : 2;
        for (int i = 1; i <= g.colunas(); ++i) {
            ComponenteRelatorio& d = g.Db(i);
            if (!d.visivel || !ColunaPreenchida(tipo, i) || (tipo == FormListagem::Generico05 && i == 1))
                continue;
            // A hint of "xx" marks a column the caller writes itself.
            if (tipo == FormListagem::Generico05 && i != 2 && g.Hint(i) == u"xx")
                continue;
            const QString campo = g.Hint(i).trimmed();
            const Campo f = c && c->ativo() && !c->vazio() ? c->campoSeExiste(campo) : Campo();
            const ValorColuna v = PreencheColuna(tipo, i, g.Origem.value(campo), g.HelpKeyword(i),
                                                 f.valido() ? f.comoTexto() : QString(), decimais);
            d.texto = v.texto;
            if (v.centraliza)
                d.alinhamento = (d.alinhamento & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
        }
        if (g.amarelo()) {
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
    relatorio.setPapelPersonalizado(!(FormProceda && TemConfigLocal(QStringLiteral("usarpapela4"))));
    MontaListagemSimples(*this, FormListagem::Generico01, AlternanciaGenerico01);
    auto antes = relatorio.antesPreparar;
    relatorio.antesPreparar = [this, antes](Relatorio& r) {
        antesImprimirComum(true);
        antes(r);
        somasETotalizador(5, 4, QStringLiteral("Totalizador"));
    };
}

TGenerico05::TGenerico05() : TGenerico(QStringLiteral("generico05"), 15) {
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
    relatorio.setPapelPersonalizado(!(FormProceda && TemConfigLocal(QStringLiteral("usarpapela4"))));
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
        if (!mb.visivel && !mbx.visivel)
            r.banda(u"Sub")->altura = 18;
        MasterComplementoLabel().visivel = MasterComplementoLabel().texto != MasterComplementoLabel().nome;
        MasterComplemento().visivel = !MasterComplemento().campo.isEmpty();
        if (MasterComplemento().tag == 1)
            MasterComplemento().alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        MasterDb().consulta = MasterComplemento().consulta = r.consulta();
        for (int i = 1; i <= 3; ++i) {
            ComponenteRelatorio& s = Soma(i);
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
            l.visivel = l.texto != l.nome && (i != 4 || !l.texto.trimmed().isEmpty());
        }
        parcialVisivel_ = SomaParcial(1).visivel || SomaParcial(2).visivel || SomaParcial(3).visivel;
    };
    // A master row without detail rows prints its group line alone.
    relatorio.banda(u"Det")->antesImprimir = [this](BandaRelatorio& b) {
        temDetalhe_ = false;
        BandaRelatorio* sub = relatorio.banda(u"Sub");
        Consulta* m = relatorio.consulta();
        if (detalhe_ && detalhe_->ativo() && m && m->ativo()) {
            const QString chave = sub->campoMestre.isEmpty() ? QString() : m->campo(sub->campoMestre).comoTexto();
            const int antes = detalhe_->numeroRegistro();
            for (detalhe_->primeiro(); !detalhe_->eof() && !temDetalhe_; detalhe_->proximo())
                temDetalhe_ = sub->campoMestre.isEmpty() || detalhe_->campo(sub->campoDetalhe).comoTexto() == chave;
            if (antes > 0)
                detalhe_->vaiPara(antes);
        }
        b.altura = temDetalhe_ ? 41 : 20;
        for (int i = 1; i <= colunas_; ++i) {
            Lb(i).visivel = temDetalhe_ && (Db(i).visivel || (i == 6 && Mbx().visivel));
            if (ComponenteRelatorio* s = relatorio.componente(QStringLiteral("Sh%1").arg(i, 2, 10, QLatin1Char('0'))))
                s->visivel = temDetalhe_ && (i == 1 || (i < colunas_ && Db(i + 1).visivel));
        }
        componente(QStringLiteral("QrLinha3")).visivel = temDetalhe_;
        componente(QStringLiteral("LInhaX")).visivel = temDetalhe_;
    };
    relatorio.banda(u"TotalizadorParcial")->antesImprimir = [this](BandaRelatorio& b) {
        b.visivel = parcialVisivel_ && temDetalhe_;
    };
    relatorio.banda(u"Sub")->antesImprimir = [this](BandaRelatorio& b) {
        if (!amarelo_) {
            b.fundo = QColor();
            return;
        }
        const QColor cor = QColor::fromRgb(QRgb(alternancia_.proxima()));
        b.fundo = cor;
        Mbx().fundo = cor;
    };
}

void TGenerico02::setConsulta(Consulta* mestre) {
    relatorio.setConsulta(mestre);
    relatorio.banda(u"Det")->consulta = mestre;
}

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
        r.componente(u"RlTexto")->texto = RlTexto.join(u'\n');
        // Without the configuration row the page prints without pictures.
        if (!FormProceda)
            return;
        Consulta c(&FormProceda->ZelvarRede, QStringLiteral("ConfigVentro"));
        c.setSql(QStringLiteral("select sindicatologotop,sindicatologobot from configventro limit 0,1"));
        try {
            if (!c.abre() || c.vazio())
                return;
            r.componente(u"QrTopo")->imagem = QImage::fromData(c.campo(QStringLiteral("sindicatologotop")).comoBytes());
            r.componente(u"QrRodape")->imagem =
                QImage::fromData(c.campo(QStringLiteral("sindicatologobot")).comoBytes());
        } catch (...) {
        }
    };
}
