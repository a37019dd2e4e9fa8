/*
 * Holds a table of named field handlers and hooks them onto dataset columns, so that a text
 * catalogue can choose how a column behaves. A text handler cleans what was typed and stores it or
 * refuses it; a validate or change handler looks at the column's value and may clear or fill
 * sibling columns of the same row. LigaTratador finds the handler by name and wraps it with the
 * table it must report to. The catalogue check compares the names the catalogue cites with this
 * table and with the save rules.
 */
#include "registry/TratadoresCampos.h"

#include "registry/GravacaoTabelas.h"

#include "core/AvaliaExpressao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "registry/CatalogoCampos.h"
#include "registry/TabDb.h"

#include <QHash>
#include <functional>

namespace {

using DefineTexto = std::function<void(TTabela&, Campo, const QString&)>;
using DoCampo = std::function<void(TTabela&, Campo)>;

// One handler of the table. `tipo` decides which function is filled: DefineTexto uses `texto`,
// Valida and Altera use `campo`, and the other one stays empty. LigaTratador chooses by `tipo`
// alone, so a mismatch would end in a call to an empty std::function.
struct Tratador {
    TipoTratador tipo;
    DefineTexto texto;
    DoCampo campo;
};

// Begins with a comma because the refusal puts the user's nickname in front of it.
const QString Apostrofo = QStringLiteral(", não é permitido utilização de Apóstrofo !!!");

// Clears a field the way a refusal does: no value at all.
void Limpa(const Campo& c) { c.defineNulo(); }

// The label the grid shows for a field (its name when the catalogue gave none).
QString RotuloDe(TTabela& t, const Campo& c) {
    const AjusteColuna* col = t.layout(c.consulta()).coluna(c.nome());
    return col ? col->rotulo : c.nome();
}

// The typed date as the user wrote it: day, month and year must make a real
// date (31/02 is refused, not moved to March).
QDate DataDigitada(const QString& texto) {
    const QString t = NormalizaSeparadorData(texto.trimmed());
    const QStringList partes = t.split(u'/');
    if (partes.size() == 3) {
        bool okD = false, okM = false, okA = false;
        const int d = partes[0].trimmed().toInt(&okD), m = partes[1].trimmed().toInt(&okM);
        int a = partes[2].trimmed().toInt(&okA);
        if (!okD || !okM || !okA) return {};
        // A year of one or two digits belongs to the 2000s: 05/03/24 gives 2024-03-05 and 05/03/99
        // gives 2099-03-05.
        if (partes[2].trimmed().size() <= 2) a += 2000;
        // QDate built from an impossible day is invalid rather than shifted, and callers test
        // isValid(); this is what refuses 31/02.
        return QDate(a, m, d);
    }
    return TextoParaData(t);
}

// Cuts the text at its first space: "05/03/24 14:30" gives 2024-03-05 and 14:30:00. A date alone
// means midnight, but a time that fits neither format makes the whole value invalid instead of
// falling back to midnight.
QDateTime DataHoraDigitada(const QString& texto) {
    const QString t = texto.trimmed();
    const int espaco = t.indexOf(u' ');
    const QDate d = DataDigitada(espaco < 0 ? t : t.left(espaco));
    if (!d.isValid()) return {};
    if (espaco < 0) return QDateTime(d, QTime(0, 0));
    const QString h = t.mid(espaco + 1).trimmed();
    QTime hora = QTime::fromString(h, QStringLiteral("HH:mm:ss"));
    if (!hora.isValid()) hora = QTime::fromString(h, QStringLiteral("HH:mm"));
    return hora.isValid() ? QDateTime(d, hora) : QDateTime();
}

// A product already has a kit of the kind for the company.
void KitUnico(TTabela& t, const Campo& c, const QString& tabela) {
    const QString codigo = c.comoTexto().trimmed();
    if (codigo.isEmpty()) return;
    const Campo empresa = c.consulta().campoSeExiste(u"empresa");
    const QString sql = QStringLiteral("select recno from ") + tabela + QStringLiteral(" where codigoproduto=") +
                        Aspas(codigo) + QStringLiteral(" and empresa=") +
                        Aspas(empresa.valido() ? empresa.comoTexto() : QString()) + QStringLiteral(" limit 1");
    if (ValorSql(sql, t.rede()).isEmpty()) return;
    // Cleared before the refusal, because the refusal ends the action and a line after it would
    // not run.
    Limpa(c);
    t.recusa(QStringLiteral(", já existe um kit pra esse código de produto verifique !!!"), true, true);
}

// The first row of a statement on the module's connection, as texts; empty
// when there is none.
QStringList PrimeiraLinha(TTabela& t, const QString& sql) {
    Consulta q(t.rede());
    q.setSql(sql);
    QStringList r;
    // A statement that does not open gives the same empty list as one without rows; callers treat
    // both as "not found".
    if (q.abre() && !q.vazio())
        for (int i = 0; i < q.quantidadeCampos(); ++i) r << q.campo(i).comoTexto();
    return r;
}

// A value that must name a row of another table by its PlanoSaude.
bool PlanoExiste(TTabela& t, const QString& tabela, const QString& valor) {
    // Tests the list and not its text: a row that exists gives one element, whatever that element
    // holds.
    return !PrimeiraLinha(t, QStringLiteral("select recno from ") + tabela + QStringLiteral(" where PlanoSaude=") +
                                 Aspas(valor) + QStringLiteral(" limit 1"))
                .isEmpty();
}

// A PIS/COFINS value or rate excludes the other of its pair and the exemption.
DoCampo ExcluiPar(const char* outro) {
    // The closure keeps the bare pointer `outro` and lives as long as the handler table, so pass a
    // string literal. An empty value does nothing: clearing one half by hand leaves the other half
    // and `isento` alone, and a partner cleared here has nothing to clear in return.
    return [outro](TTabela&, Campo c) {
        if (c.comoTexto().trimmed().isEmpty()) return;
        Consulta& d = c.consulta();
        // Writing N is harmless to the value just typed, since the `isento` handler acts on S
        // alone.
        if (d.temCampo(u"isento")) d.campo(u"isento").define(QStringLiteral("N"));
        const Campo o = d.campoSeExiste(QString::fromLatin1(outro));
        if (o.valido()) Limpa(o);
    };
}

// An account's active flags change only with the right, once the account exists.
DoCampo AtivaConta(const char* coluna) {
    return [coluna](TTabela& t, Campo c) {
        if (TemDireito(QStringLiteral("cpralterardesativarconta"))) return;
        const Campo recno = c.consulta().campoSeExiste(u"recno");
        // Without a recno the account is not stored yet, and its flags may be set freely.
        if (!recno.valido() || recno.comoTexto().trimmed().isEmpty()) return;
        // `coluna` goes into the statement unquoted, so it must stay a fixed column name.
        const QString guardado = ValorSql(QStringLiteral("select ") + QString::fromLatin1(coluna) +
                                              QStringLiteral(" from conta where recno=") + Aspas(recno.comoTexto()),
                                          t.rede());
        // The comparison is with the value in the database, not with the one before this change:
        // with S stored, N is refused, while going back to S passes without the right.
        if (guardado != c.comoTexto())
            t.recusa(QStringLiteral(" você não tem direito a alterar ") + QStringLiteral("esse campo !!!"), true);
    };
}

// The table is built on the first call and only read afterwards. Names are matched by exact case,
// and registering a name twice would keep the last handler, because QHash::insert replaces.
const QHash<QString, Tratador>& Tratadores() {
    static const QHash<QString, Tratador> t = [] {
        QHash<QString, Tratador> m;
        auto texto = [&m](const char* nome, DefineTexto f) {
            m.insert(QString::fromLatin1(nome), {TipoTratador::DefineTexto, std::move(f), {}});
        };
        auto valida = [&m](const char* nome, DoCampo f) {
            m.insert(QString::fromLatin1(nome), {TipoTratador::Valida, {}, std::move(f)});
        };
        auto altera = [&m](const char* nome, DoCampo f) {
            m.insert(QString::fromLatin1(nome), {TipoTratador::Altera, {}, std::move(f)});
        };
        // No return follows a refusal with `true`: the handler counts on that call ending the
        // action, so the define below is not reached. The field is therefore cleared before it. A
        // refusal with `false` comes back and needs its own return, as in FirstUpper.
        texto("Maiusculas", [](TTabela& t, Campo c, const QString& s) {
            if (s.contains(u'\'')) {
                Limpa(c);
                t.recusa(Apostrofo, true);
            }
            c.define(Maiusculo(s));
        });
        texto("SemApostrofo", [](TTabela& t, Campo c, const QString& s) {
            if (s.contains(u'\'')) {
                Limpa(c);
                t.recusa(Apostrofo, true);
            }
            c.define(s);
        });
        texto("FirstUpper", [](TTabela& t, Campo c, const QString& s) {
            if (s.contains(u'\'')) {
                Limpa(c);
                t.recusa(Apostrofo, false);
                return;
            }
            c.define(Trim(PrimeiraMaiuscula(s)));
        });
        // Unlike FirstUpper, this one accepts apostrophes and does not trim the result.
        texto("PriMaiuscula", [](TTabela&, Campo c, const QString& s) { c.define(PrimeiraMaiuscula(s)); });
        // Only a truly empty text is refused; spaces pass. The field is not touched on refusal, so
        // it keeps its earlier value.
        texto("BrancoNao", [](TTabela& t, Campo c, const QString& s) {
            if (s.isEmpty()) {
                Mensagem(RotuloDe(t, c) + QStringLiteral(" não pode ficar em branco !!!"), QStringLiteral("Atenção"));
                return;
            }
            c.define(s);
        });
        texto("ReadOnly", [](TTabela&, Campo, const QString&) {
            // Yellow instead of the usual red: a notice, not a fault.
            Mensagem(UsuarioLogado + QStringLiteral(" os campos em cinza não podem ser alterados !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0x0000FFFF);
        });
        texto("UseF3", [](TTabela& t, Campo, const QString&) {
            t.recusa(QStringLiteral(", este campo só pode ser alterado por F3 !!!"), true);
        });
        texto("ExigePickup", [](TTabela& t, Campo c, const QString& s) {
            if (s.isEmpty()) {
                Limpa(c);
                return;
            }
            // Only a whole option counts, whatever the letter case; the
            // option is stored as the list writes it.
            for (const QString& opcao : t.listaDe(c.nome()))
                if (Maiusculo(opcao) == Maiusculo(s)) {
                    c.define(opcao);
                    return;
                }
            if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
            t.recusa(QStringLiteral(" [") + s + QStringLiteral("] está incorreto, esse campo só pode ser alterado clicando ") +
                         QStringLiteral("e escolhendo entre as opções disponíveis !!!"),
                     true);
        });
        // A text that begins with a space is taken as an unfilled date and clears the field
        // without a message; only a text that starts with something else can be refused as a bad
        // date.
        texto("DataValida", [](TTabela& t, Campo c, const QString& s) {
            if (s.isEmpty() || s.front().isSpace()) {
                Limpa(c);
                return;
            }
            const QDate d = DataDigitada(s);
            if (!d.isValid()) {
                Limpa(c);
                t.recusa(QStringLiteral(", data invalida !!!"), false);
                return;
            }
            c.defineData(d);
        });
        texto("DataHoraValida", [](TTabela& t, Campo c, const QString& s) {
            if (s.trimmed().left(2).trimmed().isEmpty()) {
                Limpa(c);
                return;
            }
            const QDateTime d = DataHoraDigitada(s);
            if (!d.isValid()) t.recusa(QStringLiteral(", data e hora inválida !!!"), true);
            c.defineDataHora(d);
        });
        // A text that begins with a space clears the column, while an empty one is converted like
        // any other.
        texto("ForcaDecimal", [](TTabela&, Campo c, const QString& s) {
            if (!s.isEmpty() && s.front().isSpace()) {
                Limpa(c);
                return;
            }
            const double v = TextoParaFloat(s);
            // Text and memo columns get the number already formatted with two decimals; the other
            // types get the number itself.
            if (c.tipo() == TipoCampo::Texto || c.tipo() == TipoCampo::Memo) c.define(FormataValorMascara(v, QStringLiteral("#,##0.00")));
            else c.defineReal(v);
        });
        // 7 is stored as 07. Zero counts as "no number", so typing 0 is refused like a text
        // without digits.
        texto("BombanomeSetText", [](TTabela& t, Campo c, const QString& s) {
            const qint64 n = TextoParaInteiro(s);
            if (n != 0) {
                c.define(ZerosEsquerda(n, 2));
                return;
            }
            Limpa(c);
            t.recusa(QStringLiteral(", só é permitido utilização de números !!!"), true);
        });
        // An empty price becomes null and not zero, so the row can tell "no value" from a price of
        // 0.
        texto("KitVALORSetText", [](TTabela&, Campo c, const QString& s) {
            if (s.isEmpty()) Limpa(c);
            else c.defineReal(TextoParaFloat(s));
        });
        texto("AuxGenkitPrimaqtdeSetText", [](TTabela& t, Campo c, const QString& s) {
            if (TextoParaFloat(s) <= 0) t.recusa(QStringLiteral(" quantidade tem que ser maior que zero !!!"), true);
            c.defineReal(TextoParaFloat(s));
        });
        valida("KitPrimaCODIGOPRODUTOValidate", [](TTabela& t, Campo c) { KitUnico(t, c, QStringLiteral("kitprima")); });
        valida("KitProcessoCODIGOPRODUTOValidate", [](TTabela& t, Campo c) { KitUnico(t, c, QStringLiteral("kitprocesso")); });
        // Each of these four names the other half of its own tax: a PIS value clears the PIS rate
        // and the reverse, while COFINS is left alone.
        valida("TribPisCofinsvalorpisValidate", ExcluiPar("aliquotapis"));
        valida("TribPisCofinsaliquotapisValidate", ExcluiPar("valorpis"));
        valida("TribPisCofinsvalorcofinsValidate", ExcluiPar("aliquotacofins"));
        valida("TribPisCofinsaliquotacofinsValidate", ExcluiPar("valorcofins"));
        // The other direction of ExcluiPar: S empties all four columns. Together they keep a row
        // either exempt or, for each tax, with a value or a rate but not both.
        valida("TribPisCofinsisentoValidate", [](TTabela&, Campo c) {
            if (c.comoTexto().trimmed() != u"S") return;
            for (const char* nome : {"aliquotapis", "valorpis", "aliquotacofins", "valorcofins"}) {
                const Campo o = c.consulta().campoSeExiste(QString::fromLatin1(nome));
                if (o.valido()) Limpa(o);
            }
        });
        valida("KitCODIGOPRODUTOValidate", [](TTabela& t, Campo c) {
            if (c.comoTexto().trimmed().isEmpty()) return;
            const AjusteColuna* empresa = t.layout(c.consulta()).coluna(u"empresa");
            const Campo e = c.consulta().campoSeExiste(u"empresa");
            // The company is demanded only where the grid shows its column; a user who cannot see
            // the column could not fill it.
            if (empresa && empresa->visivel && e.valido() && e.comoTexto().trimmed().isEmpty())
                t.recusa(QStringLiteral(", defina primeiro qual a empresa !!!"), true, true);
        });
        // A kit line has either a price type or a fixed value.
        valida("KittipoprecoValidate", [](TTabela&, Campo c) {
            if (c.comoTexto().trimmed().isEmpty()) return;
            const Campo v = c.consulta().campoSeExiste(u"valor");
            if (v.valido()) Limpa(v);
        });
        // The counterpart of KittipoprecoValidate. Only a value above 0 removes the price type;
        // zero or less leaves it as chosen.
        valida("KitVALORValidate", [](TTabela&, Campo c) {
            if (c.comoReal() <= 0) return;
            const Campo p = c.consulta().campoSeExiste(u"tipopreco");
            if (p.valido()) Limpa(p);
        });
        // The column must name a PlanoSaude present in `procede`. Empty is accepted, so the link
        // is optional.
        valida("ConvenioTABELAPROCEDIMENTOValidate", [](TTabela& t, Campo c) {
            const QString v = c.comoTexto().trimmed();
            if (v.isEmpty() || PlanoExiste(t, QStringLiteral("procede"), v)) return;
            Limpa(c);
            t.recusa(QStringLiteral(", convênio não tem tabela de procedimento associada Verifique !!!"), true);
        });
        valida("ConvenioINDICERELACIONADOValidate", [](TTabela& t, Campo c) {
            const QString v = c.comoTexto().trimmed();
            if (v.isEmpty() || PlanoExiste(t, QStringLiteral("convenious"), v)) return;
            Limpa(c);
            t.recusa(QStringLiteral(", Índice [ ") + v + QStringLiteral(" ] não existe Verifique !!!"), true);
        });
        // Looks the company up by its description and copies its serial and sequence number into
        // the row. The positions 1 and 2 read below follow the order of the select list. An
        // unknown company leaves both columns as they were.
        valida("Sint60AEMPRESAValidate", [](TTabela& t, Campo c) {
            const QString v = c.comoTexto().trimmed();
            if (v.isEmpty()) return;
            const QStringList e = PrimeiraLinha(t, QStringLiteral("select recno,serial,NumeroSequencial from empresa where "
                                                                  "descricao=") + Aspas(v) + QStringLiteral(" limit 1"));
            if (e.isEmpty()) return;
            Consulta& d = c.consulta();
            if (d.temCampo(u"numeroserie")) d.campo(u"numeroserie").define(e.value(1));
            if (d.temCampo(u"numerosequencial")) d.campo(u"numerosequencial").define(e.value(2));
        });
        // Keeps the description in step with the product: when no product is found the old
        // description is cleared, so it cannot stay behind beside another id.
        valida("PetVacinaid_estoqueValidate", [](TTabela& t, Campo c) {
            const QStringList p = PrimeiraLinha(t, QStringLiteral("select descricao from estoque where recno=") +
                                                       Aspas(c.comoTexto()) + QStringLiteral(" limit 1"));
            const Campo d = c.consulta().campoSeExiste(u"descricao");
            if (!d.valido()) return;
            if (p.isEmpty()) Limpa(d);
            else d.define(p[0]);
        });
        altera("contaativaChange", AtivaConta("ativa"));
        altera("contaativavendasChange", AtivaConta("ativavendas"));
        return m;
    }();
    return t;
}

}  // namespace

bool TratadorExiste(const QString& id) { return Tratadores().contains(id); }

// An unknown name gives a default Tratador, whose kind reads as DefineTexto, so ask TratadorExiste
// first.
TipoTratador TipoDoTratador(const QString& id) { return Tratadores().value(id).tipo; }

// The order is that of a hash and may vary; sort the names before showing or comparing them.
QStringList NomesTratadores() { return Tratadores().keys(); }

// The hooks copy the handler's function but keep only a pointer to `tabela`, so the table must
// outlive the hooks set on `consulta`. An unknown name binds nothing.
bool LigaTratador(TTabela& tabela, Consulta& consulta, const QString& campo, const QString& id) {
    const auto it = Tratadores().constFind(id);
    if (it == Tratadores().constEnd()) return false;
    TTabela* t = &tabela;
    switch (it->tipo) {
    case TipoTratador::DefineTexto:
        consulta.setAoDefinirTexto(campo, [t, f = it->texto](Campo c, const QString& s) { f(*t, c, s); });
        break;
    case TipoTratador::Valida:
        consulta.setAoValidar(campo, [t, f = it->campo](Campo c) { f(*t, c); });
        break;
    case TipoTratador::Altera:
        consulta.setAoAlterar(campo, [t, f = it->campo](Campo c) { f(*t, c); });
        break;
    }
    return true;
}

// Gathers every problem instead of stopping at the first, beginning with the reading errors passed
// in, so one run shows all there is to correct.
QStringList ProblemasCatalogoCampos(const CatalogoCampos& catalogo, int tabelasEsperadas, const QStringList& errosLeitura) {
    QStringList problemas = errosLeitura;
    if (catalogo.quantidadeTabelas() != tabelasEsperadas)
        problemas << QStringLiteral("o catálogo tem %1 tabelas, esperadas %2")
                         .arg(catalogo.quantidadeTabelas())
                         .arg(tabelasEsperadas);
    for (const QString& id : TratadoresCitados(catalogo))
        if (!TratadorExiste(id)) problemas << QStringLiteral("tratador desconhecido: ") + id;
    for (const QString& nome : FuncoesCitadas(catalogo))
        if (!FuncaoGravacaoExiste(nome)) problemas << QStringLiteral("regra desconhecida: ") + nome;
    return problemas;
}

// Reading errors join the other problems, so a single unreadable line is enough for false. A false
// result only logs; what to do next is the caller's decision.
bool VerificaCatalogoCampos() {
    QStringList erros;
    const CatalogoCampos c = InterpretaCatalogoCampos(TextoCatalogoCampos(), &erros);
    const QStringList problemas = ProblemasCatalogoCampos(c, TabelasCatalogoCampos, erros);
    for (const QString& p : problemas) RegistraLog(QStringLiteral("Catálogo de campos"), p);
    return problemas.isEmpty();
}
