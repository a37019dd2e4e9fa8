/*
 * Opens, checks and saves the rows behind the configuration editor. RegistrosConfig holds a query
 * for each table, and a static list of descriptors lets reabre, PorTabela and the closing code
 * reach most of them by table name. While the user edits, look-up checks and column setters decide
 * what may enter a field. GravarConfiguracao runs its refusals first, then writes the shared rows
 * in one transaction, then the country profile, and last this workstation's row on the local
 * connection. The helpers after it handle the logo, the workshop choices and the shortcut
 * pictures, and several of them save their row or file at once, outside that sequence.
 */
#include "maintenance/ConfiguracaoGlobal.h"

#include "maintenance/CatalogoConfig.h"
#include "maintenance/DispositivosConfig.h"
#include "maintenance/ImpressaoConfig.h"
#include "maintenance/ReplicacaoConfig.h"
#include "platform/sys/Apresentador.h"

#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/DiarioSemSenhas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Caminhos.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

QString Usuario() { return UsuarioLogado; }

// Both accessors read FormProceda at the moment of the call, so the functions that use them need
// that object to exist already.
Conexao& Rede() { return FormProceda->ZelvarRede; }
Conexao& Local() { return FormProceda->ZelvarLocal; }

}  // namespace

// Split once, on the first call, and shared afterwards. SqlConfigMaq selects only the columns
// named here, so a new column of the workstation's row stays out of ConfigMaq until it is added.
// Keep recno: the single-row rule and the save both find the row by it. The split does not trim,
// so the text must have no blanks around its commas.
const QStringList& ColunasConfigMaq() {
    static const QStringList colunas = [] {
        QStringList l = QStringLiteral(
            "revendahomepage,etqcoluna,etqaltura,etqcomprimento,tipotef,viatef,balanca,balancabaudrate,balancastopbits,"
            "balcaocliente,expedicaopapel,tituloexpedicao,obsorcamento,tipoprecoaplicar,formapagamentoassinatura,"
            "tempoentreitem,ultimobackup,execbotao1,execbotao2,execbotao3,execbotao4,execbotao5,hintbotao1,hintbotao2,"
            "hintbotao3,hintbotao4,hintbotao5,usuarioprovedor,senhaprovedor,enderecoftp,usuarioftp,matrizftp,"
            "revendanome,revendafone,revendacontato,tempoesperaimpressora,etqdistalt,etqtopo,etqmargem,etqalturapapel,"
            "etqlargurapapel,backupprogramado,pagamentoprincipal,pagamentosecundario,caixaforma2,caixaforma3,"
            "caixaforma4,portafiscal,fiscal01,fiscal02,fiscal03,metodoaproximacao,temporeplicacao,balancadatabits,"
            "balancaparity,portabalanca,codigofilizola,codigotoledo,leitorserial,leitorbaudrate,leitorstopbits,"
            "leitordatabits,leitorparity,leitorporta,numerocaixa,caixapapel,titulobalcao,caixacliente,caixavendedor,"
            "balcaopapel,balcaovendedor,formapagamentocomprovante,formapagamentodias,formapagamentosenha,"
            "ordemimpressao,ordemprodutos,formapagamentopessoafisica,pagamentoexcessao,titulocaixa,microterminal,"
            "microterminaltimeout,refreshmesa,precontapapel,motoboypadrao,beepprodutopesavelduracao,Expedicaovias,"
            "impressorapadraolocal,mesapadrao,dedizedsetor,dedizedviasdelivery,empresalocal,pagamentoforma,"
            "caixaviasvenda,codigopesagemautomatico,formapagamentotroca,pontobiometrico,dedizedperfil,"
            "formapagamentovaletroco,numeroterminal,dedizedbalcaopapel,dedizedmesafixa,numerofabricacao,"
            "numero_usuario,concentradorporta,concentradormodelo,contasangria,dedizedfastfoodpapel,ventrologin,"
            "filialftp,ventrosenha,caminhoxmlcliente,caminhoxmlvenda,Expedicaofiscalvias,impressorapadraopreconta,"
            "duracaotelainatividade,microterminalqtde,impressoranotafiscal,codigosangria,codigosuprimento,recno,"
            "ipsitef,senhaftp,dedizedsubgrupotela,tamanhocelulaagenda,balcaocliente,codigoloja,"
            "perliberacaolimitecredito,etqdistlat,revendaemail,tempoentrega,tipocaixa,impressorapadraoprecontarede,"
            "linhastef,redescartoestef,dedizedviasbalcao,Deliverymodelo,impressoranotaconsumidor,"
            "beepprodutopesavelfrequencia,beepprodutonaopesavelfrequencia,beepprodutonaopesavelduracao,"
            "forcarimpressao,modelodocfiscalcx,minutosautocontagem,portaimpressoramp4000,Deliverytipopreco,"
            "MornetaImagemBalcao,VidaImpressoraBoleto,VidaImpressoraContrato,VidaImpressoraFatura,"
            "VidaImpressoraCarne,VidaImpressoraComprovante,CaixaPapelOrdemServico,impressorapadraobalcaodedized,"
            "impressorapadraofastfood,impressorapadraodelivery,msgdelivery01,msgdelivery02,msgdelivery03,msgfast01,"
            "msgfast02,msgfast03,msgbalcao01,msgbalcao02,msgbalcao03,msgpreconta01,msgpreconta02,msgpreconta03,"
            "deliverypapel")
                            .split(u',');
        return l;
    }();
    return colunas;
}

// Keeps the order of the column list and drops the names that existentes lacks, without regard to
// case. With existentes holding RECNO and Balanca the result is "select balanca,recno from " and
// the table name. An empty existentes means the structure is not known, and then the whole list is
// selected.
QString SqlConfigMaq(const QString& tabela, const QStringList& existentes) {
    QStringList colunas;
    for (const QString& c : ColunasConfigMaq())
        if (existentes.isEmpty() || existentes.contains(c, Qt::CaseInsensitive)) colunas << c;
    return QStringLiteral("select ") + colunas.join(u',') + QStringLiteral(" from ") + tabela;
}

// NomePaginaConfig derives page names from these captions, so a reworded entry also changes its
// page's name. "Frente de Caixa" and "Nota Fiscal Eletrônica de Serviço" are spelled out again in
// GravarConfiguracao and must be changed there too.
const QStringList& EntradasNavegacaoConfig() {
    static const QStringList entradas = {
        QStringLiteral("Angola"), QStringLiteral("Geral Rede"), QStringLiteral("Micro Local"), QStringLiteral("Cobrança"),
        QStringLiteral("Clínica"), QStringLiteral("Frente de Caixa"), QStringLiteral("Parvim"), QStringLiteral("Oficina"),
        QStringLiteral("Ótica"), QStringLiteral("Fuvela"), QStringLiteral("Pet clínica"), QStringLiteral("Produção"),
        QStringLiteral("Sindicato"), QStringLiteral("Morneta"), QStringLiteral("Backup Programado"),
        QStringLiteral("Balança"), QStringLiteral("Boleto bancário"), QStringLiteral("Botões de Atalho"),
        QStringLiteral("Cartão Fidelidade"), QStringLiteral("Cliente"), QStringLiteral("Compromisso de depósito"),
        QStringLiteral("Configuração de Formulário"), QStringLiteral("Contrato"), QStringLiteral("Contagem de estoque"),
        QStringLiteral("Email"), QStringLiteral("Estoque"), QStringLiteral("Financeiro"), QStringLiteral("FTP Antena"),
        QStringLiteral("Grade"), QStringLiteral("Importar TXT"), QStringLiteral("Imposto"),
        QStringLiteral("Impressão Extra"), QStringLiteral("Parlex"), QStringLiteral("Leitor Serial"),
        QStringLiteral("Logomarca"), QStringLiteral("Movimentação de Estoque"), QStringLiteral("Nota Fiscal"),
        QStringLiteral("Nota Fiscal eletrônica e Consumidor"), QStringLiteral("Nota Fiscal Eletrônica de Serviço"),
        QStringLiteral("Nota Simples"), QStringLiteral("Numeração do Contador"), QStringLiteral("Nuvens"),
        QStringLiteral("Orçamento"), QStringLiteral("Ordem de Serviço"), QStringLiteral("Pagamento"),
        QStringLiteral("País"), QStringLiteral("Pedido de Cliente"), QStringLiteral("Planejamento orçamentário"),
        QStringLiteral("Ponto Eletrônico"), QStringLiteral("Pré Pedido"), QStringLiteral("Ventro"),
        QStringLiteral("Replicação"), QStringLiteral("Relatórios"), QStringLiteral("Reserva"), QStringLiteral("Revenda"),
        QStringLiteral("Sped, Sintegra e DMS"), QStringLiteral("Sped Fiscal dados contador"), QStringLiteral("TEF"),
        QStringLiteral("Tele Marketing"), QStringLiteral("Timbrado"), QStringLiteral("Transferência entre empresas"),
        QStringLiteral("Vendas"), QStringLiteral("Vendedor móvel"),
    };
    return entradas;
}

// "Sped, Sintegra e DMS" becomes "PgSpedSintegraeDMS": blanks and commas go, the case of the
// letters stays. Refusals carry this name so that the editor can tell which page holds the field.
QString NomePaginaConfig(const QString& entrada) {
    QString nome = RemoveAcentos(entrada);
    nome.remove(u' ');
    nome.remove(u',');
    return QStringLiteral("Pg") + nome;
}

// The select must deliver recno and must not bring its own limit, which is appended here. The
// table name goes unquoted into the delete below, hence the identifier check before anything is
// opened. True means the query is open, not that it has a row: an empty table also returns true,
// so callers still test vazio.
bool AbreLinhaUnica(Consulta& consulta, Conexao& conexao, const QString& tabela, const QString& select) {
    if (!IdentificadorSqlValido(tabela)) return false;
    if (!AbreSql(consulta, conexao, select + QStringLiteral(" limit 0,1"), true)) return false;
    // With no row there is no recno to keep, so the delete below is not reached; the result then
    // only tells whether the query opened.
    if (!consulta.ativo() || consulta.vazio()) return consulta.ativo();
    // Every loader reads "the" row of these tables: a second row left by an
    // old version or a restore would make workstations disagree.
    const QString recno = consulta.campo(u"recno").comoTexto();
    const QString sql = QStringLiteral("delete from ") + tabela + QStringLiteral(" where recno<>") + Aspas(recno);
    // Shown by the executor when it fails; the row opened is still the one
    // every loader reads, and the next opening tries again.
    if (&conexao == &Local())
        (void)ExecutaSqlLocal(sql);
    else
        (void)ExecutaSql(sql, &conexao);
    return true;
}

// Insertion counts as editing, so a row just appended to an empty table is checked and saved like
// a changed one.
bool EmEdicao(const Consulta& consulta) {
    return consulta.estado() == EstadoConsulta::Edicao || consulta.estado() == EstadoConsulta::Insercao;
}

// ---- look-ups and input rules ------------------------------------------------------------------

std::optional<DicaPesquisa> LeDicaPesquisa(const QString& dica) {
    // Reads "(table)[column]{condition}/columns/". For instance
    // "(cfop)[codigo]{}/codigo,descricao/" gives table cfop, column codigo, an empty condition and
    // the columns "codigo,descricao". Both ends are anchored, so text after the last slash makes
    // the whole hint unreadable, and callers then treat the field as one without a look-up.
    static const QRegularExpression forma(QStringLiteral("^\\(([^)]*)\\)\\[([^\\]]*)\\]\\{([^}]*)\\}/([^/]*)/$"));
    const auto m = forma.match(dica.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // The condition alone is not trimmed: ConteudoNaTabela sets it directly after the table name,
    // so its leading blank is what separates the two.
    DicaPesquisa d{m.captured(1).trimmed(), m.captured(2).trimmed(), m.captured(3), m.captured(4).trimmed()};
    // These names are put into the SQL without quotes, so each must pass as a plain identifier;
    // one bad column in the list discards the whole hint.
    if (!IdentificadorSqlValido(d.tabela) || !IdentificadorSqlValido(d.coluna)) return std::nullopt;
    for (const QString& c : d.colunas.split(u',')) {
        if (!IdentificadorSqlValido(c.trimmed())) return std::nullopt;
    }
    return d;
}

// Returns the form of the value that the field should hold, which may differ from the typed one,
// or nullopt when the value is refused. A blank value comes back as an empty string and counts as
// accepted, so a look-up never makes a field compulsory.
std::optional<QString> ConteudoNaTabela(const DicaPesquisa& dica, const QString& valor0, Conexao& conexao) {
    const QString valor = valor0.trimmed();
    if (valor.isEmpty()) return valor;
    // A hint's own condition must already contain its where. The condition " where tipo=1" is
    // continued with " and " and the column test, while an empty one becomes a bare " where ".
    const QString condicao = dica.condicao.trimmed().isEmpty() ? QStringLiteral(" where ") : dica.condicao + QStringLiteral(" and ");
    const QString sql = QStringLiteral("select ") + dica.colunas + QStringLiteral(" from ") + dica.tabela + condicao +
                        dica.coluna + QStringLiteral("=") + Aspas(valor);
    // A look-up that failed refuses nothing: the value is not known to be wrong.
    if (ExisteLinha(sql, &conexao) != Existencia::Nao) return valor;
    // The codes are kept with their dots (CFOP 5.102) and typed without them.
    const QString semPontos = QString(valor).remove(u'.');
    // A value made of dots alone, such as "..", is empty by now. Searching for it would match rows
    // whose code is blank, so it is refused here.
    if (semPontos.isEmpty()) return std::nullopt;
    Consulta achado(&conexao);
    // Second attempt, with the dots taken out on both sides: a typed 5102 misses the exact search,
    // replace() turns the stored 5.102 into 5102, and the stored spelling 5.102 is what is
    // returned.
    if (AbreExistencia(achado, conexao,
                       QStringLiteral("select ") + dica.coluna + QStringLiteral(" from ") + dica.tabela + condicao +
                           QStringLiteral("replace(") + dica.coluna + QStringLiteral(",'.','')=") + Aspas(semPontos) +
                           QStringLiteral(" limit 1")) != Existencia::Sim)
        return std::nullopt;
    return achado.campo(0).comoTexto().trimmed();
}

bool ConteudoExiste(const DicaPesquisa& dica, const QString& valor, Conexao& conexao) {
    return ConteudoNaTabela(dica, valor, conexao).has_value();
}

QString MensagemConteudoInexistente(const QString& valor) {
    return Usuario() + QStringLiteral(", Conteúdo Inexistente [") + valor.trimmed() + QStringLiteral("] !!!");
}

// Walks the catalogue and returns the first refusal with its page, table, column and message. An
// empty result, recognised by its empty campo, means that nothing was refused. It also changes
// data on the way: accepted values are rewritten in the table's own spelling, even when a later
// field is then refused.
RecusaConteudo RecusaConteudoConfig(RegistrosConfig& registros, Conexao& conexao) {
    QSet<QString> vistos;
    for (const CampoConfig& c : CatalogoConfig()) {
        const auto dica = LeDicaPesquisa(c.dica);
        // Rows without a readable hint are left out before the duplicate test, so they do not
        // claim the column: a later page that shows it with a hint is still checked.
        if (!dica) continue;
        // A setting shown on several pages is the first page's.
        const QString chave = (c.tabela + u'.' + c.coluna).toLower();
        if (vistos.contains(chave)) continue;
        vistos.insert(chave);
        Consulta* q = registros.PorTabela(c.tabela);
        // Only rows being edited are checked. A table outside the descriptor list gives a null
        // pointer, and a page never opened has an inactive query; both are passed over.
        if (!q || !q->ativo() || !EmEdicao(*q)) continue;
        const Campo f = q->campoSeExiste(c.coluna);
        if (!f.valido()) continue;
        const QString valor = f.comoTexto().trimmed();
        // A value kept as stored is not this save's to refuse: a row its
        // table lost since must not hold back every other setting of the row.
        if (q->estado() == EstadoConsulta::Edicao && q->conexao() && IdentificadorSqlValido(c.coluna) &&
            IdentificadorSqlValido(c.tabela)) {
            // The catalogue writes "configgrl" for the workstation's row, whose table really bears
            // the name held in TabelaConfigGrl.
            const QString tabela = c.tabela.compare(QLatin1String("configgrl"), Qt::CaseInsensitive) == 0
                                       ? TabelaConfigGrl
                                       : c.tabela;
            const QString guardado =
                ValorSql(QStringLiteral("select ") + c.coluna + QStringLiteral(" from ") + tabela +
                             QStringLiteral(" where recno=") + Aspas(q->campo(u"recno").comoTexto()),
                         q->conexao());
            // Both sides are compared trimmed, so a change of outer blanks alone does not start a
            // look-up. A row in insertion has nothing stored yet and never gets here: its values
            // are all looked up.
            if (guardado.trimmed() == valor) continue;
        }
        const std::optional<QString> naTabela = ConteudoNaTabela(*dica, valor, conexao);
        if (!naTabela)
            return {NomePaginaConfig(c.entrada), c.tabela, c.coluna, MensagemConteudoInexistente(valor)};
        // Compared with the untrimmed text, so that outer blanks are dropped as well: " 5102 " is
        // replaced by "5.102" when the table holds that, and " 5.102 " by "5.102".
        if (*naTabela != f.comoTexto()) f.define(*naTabela);
    }
    return {};
}

// Check for leaving one field. It returns true when there is nothing to check: no readable hint, a
// closed query or a column the table lacks. A value not found empties the field, tells the user
// and returns false; a found one may be replaced by the table's spelling. Unlike
// RecusaConteudoConfig it does not compare with the stored value, so an old value that has lost
// its row is refused here too.
bool VerificaConteudoCampo(Consulta& dados, const QString& campo, const QString& dica0, Conexao& conexao) {
    const auto dica = LeDicaPesquisa(dica0);
    if (!dica || !dados.ativo()) return true;
    const Campo f = dados.campoSeExiste(campo);
    if (!f.valido()) return true;
    const QString valor = f.comoTexto().trimmed();
    if (const std::optional<QString> naTabela = ConteudoNaTabela(*dica, valor, conexao)) {
        // A row that is only being looked at goes into edit just when the spelling really changes,
        // so moving through the fields does not turn it into something to save.
        if (*naTabela != valor) {
            if (!EmEdicao(dados)) dados.edita();
            f.define(*naTabela);
        }
        return true;
    }
    if (!EmEdicao(dados)) dados.edita();
    // The message below still names the refused text because valor was copied before the field is
    // emptied.
    f.define(QString());
    Mensagem(MensagemConteudoInexistente(valor), QStringLiteral("Atenção"));
    return false;
}

// Each handler stands between the typed text and the field: the text is stored only if the handler
// calls define, and a return without it leaves the former value. reabre installs the rules anew at
// each opening of the row.
void InstalaRegrasConfigMaq(Consulta& configMaq) {
    configMaq.setAoDefinirTexto(QStringLiteral("duracaotelainatividade"), [](Campo campo, const QString& texto) {
        bool ok = false;
        const qint64 segundos = texto.trimmed().toLongLong(&ok);
        // Blank and "0" pass, "60" passes, "59", "-5" and "1m" are refused. Zero is let through
        // apart from the minimum, so the shortest time other than zero is one minute.
        if (!texto.trimmed().isEmpty() && (!ok || (segundos != 0 && segundos < 60))) {
            Mensagem(Usuario() + QStringLiteral(", O Valor mínimo é 60 segundos !!!"), QStringLiteral("Atenção"));
            return;
        }
        campo.define(texto.trimmed());
    });
    configMaq.setAoDefinirTexto(QStringLiteral("backupprogramado"), [](Campo campo, const QString& texto) {
        bool ok = false;
        const int hora = texto.left(2).toInt(&ok);
        // Only the first two characters are read as the hour, but the whole text is stored:
        // "08:30" is kept, while "00:30" (hour zero) and "8:30" (whose "8:" is no number) empty
        // the field.
        campo.define(ok && hora != 0 ? texto : QString());
    });
    configMaq.setAoDefinirTexto(QStringLiteral("tipoprecoaplicar"), [](Campo campo, const QString& texto) {
        // The test goes character by character: "3" and "135" pass, "06" is refused at its first
        // character, and an empty text is stored because the loop has nothing to look at.
        for (QChar c : texto) {
            if (c < u'1' || c > u'5') {
                Mensagem(Usuario() + QStringLiteral(", só pode ser preenchido com os número 1 ou 2 ou 3 ou 4 ou 5 !!!"),
                         QStringLiteral("Atenção"));
                return;
            }
        }
        campo.define(texto);
    });
}

void InstalaRegrasContador(Consulta& contador) {
    // The column names come from the query itself, so it has to be open before this is called.
    // recno is left without a handler because it identifies the row and is not a counter.
    for (const QString& coluna : contador.nomesCampos()) {
        if (coluna.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0 || !IdentificadorSqlValido(coluna)) continue;
        // The column name is captured by value: the handler runs long after this loop has ended.
        contador.setAoDefinirTexto(coluna, [coluna](Campo campo, const QString& texto) {
            // Blank text changes neither the counter in the database nor the field, so clearing
            // the box cannot reset a number.
            if (texto.trimmed().isEmpty()) return;
            // The update that follows has no where clause; it relies on the single-row rule that
            // AbreLinhaUnica applies when contador is opened.
            const qint64 numero = TextoParaInteiro(texto);
            // Every workstation reads the next number from this row: it is
            // written now, not when the editor saves.
            // A number not stored (shown by the executor) is not shown as if it were.
            if (!ExecutaSqlSemReplicacao(QStringLiteral("update contador set ") + coluna + QStringLiteral("=") +
                                             Aspas(FloatSql(double(numero))),
                                         &Rede()))
                return;
            // The field shows the number as it was parsed, not the typed text, so that screen and
            // database agree.
            campo.define(QString::number(numero));
        });
    }
}

// The names must match exactly, in capitals and with the accent of JAPÃO; character 165 is the yen
// sign. Any other country gives an empty text, and TrocaMoedaNomesPreco then writes the price
// names with their suffix alone.
QString MoedaDoPais(const QString& pais) {
    if (pais == QLatin1String("BRASIL")) return QStringLiteral("R$");
    if (pais == QLatin1String("ANGOLA")) return QStringLiteral("Kz");
    if (pais == QStringLiteral("JAPÃO")) return QString(QChar(165));
    return QString();
}

// ---- the rows --------------------------------------------------------------------------------------

struct RegistrosConfig::Tabela {
    const char* nome;
    // A pointer to member, applied with this->*, so that one static list serves whichever
    // RegistrosConfig object is using it.
    Consulta RegistrosConfig::*consulta;
    // Set for the row on the workstation's own connection. reabre then takes the table name from
    // TabelaConfigGrl and selects a column list instead of "*".
    bool local;
    bool aoMostrar;  // opened with the form, under the single-row rule
};

namespace {
const RegistrosConfig::Tabela* Tabelas(int& n);
}

// The queries start without a connection; the opening calls name the shared or the local one.
// Building the object therefore touches no database.
RegistrosConfig::RegistrosConfig()
    : ImpressaoTipo(nullptr, QStringLiteral("ImpressaoTipo")), IpSincronia(nullptr, QStringLiteral("IpSincronia")),
      MigraTxt(nullptr, QStringLiteral("MigraTxt")),
      ConfigGeral(nullptr, QStringLiteral("ConfigGeral")), ConfigMaq(nullptr, QStringLiteral("ConfigMaq")),
      Contador(nullptr, QStringLiteral("Contador")), ConfigTavimax(nullptr, QStringLiteral("ConfigTavimax")),
      ConfigDedized(nullptr, QStringLiteral("ConfigDedized")), ConfigProducao(nullptr, QStringLiteral("ConfigProducao")),
      ConfigVentro(nullptr, QStringLiteral("ConfigVentro")), ConfigFuvela(nullptr, QStringLiteral("ConfigFuvela")),
      ConfigOficina(nullptr, QStringLiteral("ConfigOficina")), ConfigSped(nullptr, QStringLiteral("ConfigSped")),
      ConfigPet(nullptr, QStringLiteral("ConfigPet")), ConfigSindicato(nullptr, QStringLiteral("ConfigSindicato")),
      ConfigParvim(nullptr, QStringLiteral("ConfigParvim")), ConfigTablet(nullptr, QStringLiteral("ConfigTablet")) {}

RegistrosConfig::~RegistrosConfig() = default;

namespace {
const RegistrosConfig::Tabela* Tabelas(int& n) {
    using R = RegistrosConfig;
    // Rows whose last value is false are not opened by AbrirArquivos; they wait for Garante or
    // AbreSped. A new shared table needs an entry here to be opened and found by name, and another
    // in the list of GravarConfiguracao, without which its edits are not written.
    static const R::Tabela tabelas[] = {
        {"configgrl", &R::ConfigMaq, true, true},
        {"configgeral", &R::ConfigGeral, false, true},
        {"configtavimax", &R::ConfigTavimax, false, true},
        {"configdedized", &R::ConfigDedized, false, true},
        {"configproducao", &R::ConfigProducao, false, true},
        {"configventro", &R::ConfigVentro, false, true},
        {"configfuvela", &R::ConfigFuvela, false, true},
        {"configoficina", &R::ConfigOficina, false, true},
        {"contador", &R::Contador, false, true},
        {"configsped", &R::ConfigSped, false, false},
        {"configpet", &R::ConfigPet, false, false},
        {"configsindicato", &R::ConfigSindicato, false, false},
        {"configparvim", &R::ConfigParvim, false, false},
        {"configtablet", &R::ConfigTablet, false, false},
    };
    n = int(std::size(tabelas));
    return tabelas;
}
}  // namespace

// Finds the descriptor without regard to case and opens its query under the single-row rule; an
// unknown name returns false. The input rules go in after the opening, since those of contador are
// built from the columns of the open query.
bool RegistrosConfig::reabre(const QString& tabela) {
    int n = 0;
    const Tabela* t = Tabelas(n);
    for (int i = 0; i < n; ++i) {
        if (tabela.compare(QLatin1String(t[i].nome), Qt::CaseInsensitive) != 0) continue;
        Consulta& q = this->*(t[i].consulta);
        if (t[i].local) {
            const QString nome = TabelaConfigGrl;
            // A column of the list that the table lacks must not leave the
            // whole row unread.
            Consulta estrutura(&Local());
            AbreSql(estrutura, Local(), QStringLiteral("select * from ") + nome + QStringLiteral(" limit 0"), true);
            // Should the structure give no names, SqlConfigMaq falls back on its full list, so the
            // opening is still attempted.
            const bool ok = AbreLinhaUnica(q, Local(), nome, SqlConfigMaq(nome, estrutura.nomesCampos()));
            // Typed values pass the workstation's input rules.
            InstalaRegrasConfigMaq(q);
            return ok;
        }
        const QString nome = QString::fromLatin1(t[i].nome);
        const bool ok = AbreLinhaUnica(q, Rede(), nome, QStringLiteral("select * from ") + nome);
        if (nome == QLatin1String("contador")) InstalaRegrasContador(q);
        return ok;
    }
    return false;
}

void RegistrosConfig::AbrirArquivos() {
    int n = 0;
    const Tabela* t = Tabelas(n);
    for (int i = 0; i < n; ++i)
        if (t[i].aoMostrar) reabre(QString::fromLatin1(t[i].nome));
    // The box starts with the stored code itself. GravarConfiguracao compares the two and encodes
    // only when they differ, so a password nobody touched is not encoded a second time.
    senhaLogin = ConfigMaq.ativo() && !ConfigMaq.vazio() ? ConfigMaq.campo(u"ventrosenha").comoTexto() : QString();
    // The fiscal page's list starts as stored: a save that never showed the
    // page keeps it.
    atividadesNfe.clear();
    // The list is saved with "\r\n" between its lines; splitting on "\n" and trimming removes the
    // "\r" left at the end of each, and blank lines are dropped.
    if (ConfigGeral.ativo() && !ConfigGeral.vazio() && ConfigGeral.temCampo(u"atividadenfeipibaseicms"))
        for (const QString& l : ConfigGeral.campo(u"atividadenfeipibaseicms").comoTexto().split(u'\n'))
            if (!l.trimmed().isEmpty()) atividadesNfe << l.trimmed();
}

// Reads the row again even when it is already open, unlike Garante.
void RegistrosConfig::AbreSped() { reabre(QStringLiteral("configsped")); }

// The pointer is to a member of this object: callers must not delete it or keep it longer than the
// object. A name outside the descriptor list, such as impressaotipo, gives null.
Consulta* RegistrosConfig::PorTabela(const QString& tabela) {
    int n = 0;
    const Tabela* t = Tabelas(n);
    for (int i = 0; i < n; ++i)
        if (tabela.compare(QLatin1String(t[i].nome), Qt::CaseInsensitive) == 0) return &(this->*(t[i].consulta));
    return nullptr;
}

// Opens a row the first time it is needed. An open query is left alone, so edits in progress
// survive; to read again what is stored, close it first or call reabre.
void RegistrosConfig::Garante(const QString& tabela) {
    Consulta* q = PorTabela(tabela);
    if (q && !q->ativo()) reabre(tabela);
}

// This table holds many rows, like ipsincronia and migratxt below, so it is opened directly.
// AbreLinhaUnica would delete all of its rows but one.
void RegistrosConfig::AbreImpressaoTipo() {
    AbreSql(ImpressaoTipo, Rede(), QStringLiteral("select * from impressaotipo order by modulo,tituloformulario"), true);
    InstalaRegrasImpressaoTipo(ImpressaoTipo);
}

void RegistrosConfig::AbreIpSincronia() {
    AbreSql(IpSincronia, Local(), QStringLiteral("select * from ipsincronia"), true);
    InstalaRegrasIpSincronia(IpSincronia);
}

void RegistrosConfig::AbreMigraTxt() { AbreSql(MigraTxt, Rede(), QStringLiteral("select * from migratxt"), true); }

bool RegistrosConfig::GravaImpressaoTipo() {
    if (!ImpressaoTipo.ativo() || ImpressaoTipo.vazio()) return true;
    // The row is put into edit even when nobody changed it, so grava is called on the current row
    // in either case.
    if (!EmEdicao(ImpressaoTipo)) ImpressaoTipo.edita();
    try {
        if (ImpressaoTipo.grava()) return true;
    } catch (const AbortoSilencioso&) {
        return false;  // the checks told why
    }
    Erro(UsuarioLogado + QStringLiteral(", o formulário não foi gravado: ") + ImpressaoTipo.erro().mensagem +
         QStringLiteral(" !!!"));
    return false;
}

// True means written or nothing to write; false means the write failed and the user was told. On
// both outcomes the edit is dropped and the row is read again, so after a failure the fields show
// what is stored, not what was typed.
bool RegistrosConfig::GravaLinhaMaquina() {
    Consulta& m = ConfigMaq;
    if (!m.ativo() || m.vazio() || !EmEdicao(m)) return true;
    // Taken before the query is closed: it selects the row for the write and finds it again after
    // the reopening.
    const QString recno = m.campo(u"recno").comoTexto();
    // A scope object that is never used by name. It has to stay a named local declared before the
    // write, since an unnamed temporary would end on this very line.
    const DiarioSemSenhas semSenhas;
    const bool gravou = GravaAlteracoes(m, TabelaConfigGrl, recno);
    // The error text is read before the row is reopened, because further statements on the same
    // connection may replace it.
    if (!gravou)
        Erro(UsuarioLogado + QStringLiteral(", a configuração desta máquina não foi gravada: ") +
             (m.conexao() ? m.conexao()->erro().mensagem : QString()) + QStringLiteral(" !!!"));
    m.cancela();
    m.fecha();
    reabre(QStringLiteral("configgrl"));
    m.localiza(QStringLiteral("recno"), recno);
    return gravou;
}

// Throws away the edits not yet saved and shows the stored row again.
void RegistrosConfig::ReabreLinhaMaquina() {
    if (EmEdicao(ConfigMaq)) ConfigMaq.cancela();
    ConfigMaq.fecha();
    reabre(QStringLiteral("configgrl"));
}

// The first three queries have no descriptor and must be closed by name; the loop reaches the
// others. A query added without a descriptor needs its own line here.
void RegistrosConfig::FechaTodos() {
    ImpressaoTipo.fecha();
    IpSincronia.fecha();
    MigraTxt.fecha();
    int n = 0;
    const Tabela* t = Tabelas(n);
    for (int i = 0; i < n; ++i) (this->*(t[i].consulta)).fecha();
}

// ---- saving ----------------------------------------------------------------------------------------

namespace {

// A column the table lacks reads as an empty text, so the checks that use this pass over it
// instead of failing on an older structure.
QString Texto(const Consulta& q, const char16_t* campo) {
    const Campo f = q.campoSeExiste(QStringView(campo));
    return f.valido() ? f.comoTexto() : QString();
}

// The product of the service code of service invoices: refused unless it is
// a service with its code and an ISS rate.
QString RecusaCodigoServico(const QString& codigo) {
    // An empty return accepts the code; otherwise the text is the message for the user. The checks
    // run from the missing product to its service code, its type and its rate, so the user hears
    // of one problem at a time.
    Consulta p(&Rede());
    if (!AbreSql(p, Rede(), QStringLiteral("select recno,tipoproduto,iss,codigoservico from estoque where codigo=") + Aspas(codigo)) ||
        !p.ativo() || p.vazio())
        return Usuario() + QStringLiteral(", [") + codigo +
               QStringLiteral("] código de serviço não encontrado no cadastro de estoque !!!");
    const QString codigoServico = p.campo(u"codigoservico").comoTexto().trimmed();
    const QString tipo = p.campo(u"tipoproduto").comoTexto().trimmed();
    if (codigoServico.isEmpty())
        return Usuario() + QStringLiteral(", o cód Serviço de [") + codigo + QStringLiteral("] está como [") + codigoServico +
               QStringLiteral("] mas deve ser preenchido no cadastro de estoque resolva isso !!!");
    if (tipo.compare(QStringLiteral("Serviço"), Qt::CaseInsensitive) != 0)
        return Usuario() + QStringLiteral(", o tipo de [") + codigo + QStringLiteral("] está como [") + tipo +
               QStringLiteral("] mas deve ser do tipo [Serviço] corrija isso !!!");
    // Written as a negated "greater than" so that zero, negative values and a value that is not a
    // number are all refused.
    if (!(p.campo(u"iss").comoReal() > 0))
        return Usuario() + QStringLiteral(", o valor so Iss de [") + codigo + QStringLiteral("] está como [") +
               p.campo(u"iss").comoTexto() + QStringLiteral("]  corrija isso !!!");
    return QString();
}

// Same convention as the service code: an empty return accepts the seller. The type is compared
// trimmed and in capitals, so "Vendedor" passes as well as "VENDEDOR".
QString RecusaVendedorCaixa(const QString& vendedor) {
    Consulta v(&Rede());
    if (!AbreSql(v, Rede(), QStringLiteral("select recno,tipo from vendedor where nome=") + Aspas(vendedor)) || !v.ativo() ||
        v.vazio())
        return Usuario() + QStringLiteral(", [") + vendedor + QStringLiteral("] não existe na tabela de vendedor !!!");
    if (v.campo(u"tipo").comoTexto().trimmed().toUpper() != QLatin1String("VENDEDOR"))
        return Usuario() + QStringLiteral(", [") + vendedor +
               QStringLiteral("] a função na empresa no cadastro de vendedor deve ser [VENDEDOR] !!!");
    return QString();
}

// Renames only the price names that still contain the current currency symbol; one worded by the
// user without it is kept. The whole name is replaced, not just the symbol: going from R$ to Kz,
// both "R$ Venda" and "R$ Balcão" in nomeprecovenda become "Kz Venda".
void TrocaMoedaNomesPreco(Consulta& geral, const QString& moedaAtual, const QString& nova) {
    struct Nome {
        const char16_t* coluna;
        const char16_t* sufixo;
    };
    static const Nome nomes[] = {{u"nomeprecovenda", u" Venda"},
                                 {u"nomeprecorevenda", u" Revenda"},
                                 {u"nomeprecopromocao", u" Promoção"},
                                 {u"nomeprecopromocaorevenda", u" Promoção Revenda"}};
    for (const Nome& n : nomes) {
        const Campo f = geral.campoSeExiste(QStringView(n.coluna));
        // An empty symbol is ruled out first because contains() is true for an empty text, and
        // each of the names would then be overwritten.
        if (!f.valido() || moedaAtual.isEmpty() || !f.comoTexto().contains(moedaAtual)) continue;
        if (!EmEdicao(geral)) geral.edita();
        f.define(nova + QString::fromUtf16(n.sufixo));
    }
}

// Fills only the titles left blank. It does not put the row into edit itself, so it must be called
// on one already being edited, as GravarConfiguracao does.
void TitulosPadrao(Consulta& geral) {
    struct Titulo {
        const char16_t* coluna;
        const char16_t* texto;
    };
    static const Titulo titulos[] = {
        {u"titulovenda", u"Nota de Venda"},          {u"titulocompra", u"Nota de Compra"},
        {u"tituloorcamento", u"Orçamento"},          {u"tituloentinterna", u"Entrada Interna"},
        {u"titulosaiinterna", u"Saída Interna"},     {u"titulopedido", u"Pedido de Cliente"},
        {u"titulodevcliente", u"Devolução do Cliente"}, {u"titulodevfornecedor", u"Devolução pro Fornecedor"},
    };
    for (const Titulo& t : titulos) {
        const Campo f = geral.campoSeExiste(QStringView(t.coluna));
        if (f.valido() && f.comoTexto().trimmed().isEmpty()) f.define(QString::fromUtf16(t.texto));
    }
}

}  // namespace

// Only the last line sets gravado, so each earlier return means that the save did not finish.
// After a refused field, pagina, tabela and campo say where it is. Three stages can end
// separately: the shared rows in their transaction, the country profile, and the workstation's
// row. A failure in the last one leaves the first two written.
ResultadoGravacao GravarConfiguracao(RegistrosConfig& r) {
    ResultadoGravacao res;
    const DiarioSemSenhas semSenhas;
    Consulta& maq = r.ConfigMaq;

    // The automatic login's password is stored only in its encoded form; a
    // box that already shows the stored code is left alone.
    if (maq.ativo() && !maq.vazio() && r.senhaLogin != maq.campo(u"ventrosenha").comoTexto()) {
        if (!EmEdicao(maq)) maq.edita();
        const QString codigo = CodificaSenha(r.senhaLogin, 20);
        maq.campo(u"ventrosenha").define(codigo);
        // The box now holds the code, equal to the field, so saving again in the same session does
        // not encode the code itself.
        r.senhaLogin = codigo;
    }

    // Every check first: a refusal must not leave some rows written and the
    // rest in edit.
    if (EmEdicao(r.ConfigTavimax)) {
        const QString codigo = Texto(r.ConfigTavimax, u"cprnfeservicocodigoservico").trimmed();
        if (!codigo.isEmpty()) {
            const QString recusa = RecusaCodigoServico(codigo);
            if (!recusa.isEmpty()) {
                res.pagina = NomePaginaConfig(QStringLiteral("Nota Fiscal Eletrônica de Serviço"));
                res.tabela = QStringLiteral("configtavimax");
                res.campo = QStringLiteral("cprnfeservicocodigoservico");
                Mensagem(recusa, QStringLiteral("Atenção"));
                return res;
            }
        }
    }
    if (EmEdicao(maq)) {
        const QString vendedor = Texto(maq, u"caixavendedor").trimmed();
        if (!vendedor.isEmpty()) {
            const QString recusa = RecusaVendedorCaixa(vendedor);
            if (!recusa.isEmpty()) {
                res.pagina = NomePaginaConfig(QStringLiteral("Frente de Caixa"));
                res.tabela = QStringLiteral("configgrl");
                res.campo = QStringLiteral("caixavendedor");
                // The refused seller must not stay stored for the till.  Shown
                // by the executor when it fails; the field is emptied below and
                // the save writes it so.
                (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl +
                                      QStringLiteral(" set caixavendedor=''"));
                maq.campo(u"caixavendedor").define(QString());
                Mensagem(recusa, QStringLiteral("Atenção"));
                return res;
            }
        }
    }

    // Comes after the two dedicated checks, which show their own message. This one shows none: the
    // text goes back in res.recusa. It must run before the transaction, because accepted values
    // may still be rewritten in the rows about to be saved.
    if (const RecusaConteudo recusa = RecusaConteudoConfig(r, Rede()); !recusa.campo.isEmpty()) {
        res.pagina = recusa.pagina;
        res.tabela = recusa.tabela;
        res.campo = recusa.campo;
        res.recusa = recusa.mensagem;
        return res;
    }

    // The scale's driver reads its port from this file: it gets the port
    // being edited, not the one loaded at login.
    if (maq.ativo() && !maq.vazio() && Texto(maq, u"balanca").trimmed() == QLatin1String("Filizola BPS15"))
        GravaSclpars(Texto(maq, u"portabalanca"));

    Consulta& geral = r.ConfigGeral;
    const QString paisAtual = FormProceda->GlobalPais;
    // An empty choice means that the country was not changed, so neither the price names nor the
    // loaded profile are touched further on.
    const QString pais = r.paisEscolhido.isEmpty() ? paisAtual : r.paisEscolhido;
    // The old symbol is still in FormProceda here, because the new profile is loaded only after
    // the commit. The renaming may put the configgeral row into edit, so it has to come before the
    // loop that collects the edited rows.
    if (pais != paisAtual && geral.ativo() && !geral.vazio()) TrocaMoedaNomesPreco(geral, FormProceda->Moeda, MoedaDoPais(pais));
    if (EmEdicao(r.ConfigPet)) {
        const Campo vacinas = r.ConfigPet.campoSeExiste(u"qtdevacinaanual");
        // A yearly count below 1, such as 0 or -2, is raised to 1 before the row is written.
        if (vacinas.valido() && vacinas.comoInteiro() < 1) vacinas.defineInteiro(1);
    }

    // The shared rows stand or fall together.
    struct Compartilhada {
        Consulta* q;
        const char* tabela;
    };
    // The workstation's row is missing from this list on purpose: it lives on the local
    // connection, which a transaction on the shared one does not cover, and GravaLinhaMaquina
    // writes it at the end.
    const Compartilhada compartilhadas[] = {
        {&r.ConfigGeral, "configgeral"},       {&r.ConfigPet, "configpet"},
        {&r.ConfigSped, "configsped"},         {&r.ConfigTavimax, "configtavimax"},
        {&r.ConfigProducao, "configproducao"}, {&r.ConfigVentro, "configventro"},
        {&r.ConfigFuvela, "configfuvela"},     {&r.ConfigOficina, "configoficina"},
        {&r.ConfigDedized, "configdedized"},   {&r.ConfigSindicato, "configsindicato"},
        {&r.ConfigParvim, "configparvim"},     {&r.ConfigTablet, "configtablet"},
        {&r.Contador, "contador"},
    };
    QStringList gravadas;
    {
        // Counts the SQL failures that happen while it exists. It is asked besides ok, so a
        // statement that failed inside a step still stops the commit even if that step reported
        // success.
        VigiaFalhasSql vigia;
        Transacao unidade(Rede());
        // A transaction that did not start leaves ok false: the loop ends at once, nothing is
        // written, and the failure branch tells the user.
        bool ok = unidade.iniciada();
        for (const Compartilhada& c : compartilhadas) {
            if (!ok) break;
            if (!EmEdicao(*c.q)) continue;
            const QString tabela = QString::fromLatin1(c.tabela);
            if (c.q == &geral) {
                // Must run before the write below and while the row is in edit, so that the
                // default titles are stored with the rest of it.
                TitulosPadrao(geral);
                // The fiscal page's activity list goes with the network row.
                if (const Campo lista = geral.campoSeExiste(u"atividadenfeipibaseicms"); lista.valido())
                    lista.define(r.atividadesNfe.join(QStringLiteral("\r\n")));
            }
            // A table still without its row gets it now.
            ok = c.q->estado() == EstadoConsulta::Insercao ? c.q->grava()
                                                           : GravaAlteracoes(*c.q, tabela, c.q->campo(u"recno").comoTexto());
            // Noted even when the write has just failed; that does no harm, because the failure
            // branch returns before the list is used.
            gravadas << tabela;
        }
        if (ok && vigia.falhas() == 0) ok = unidade.confirma();
        // Asked again because the commit itself may have failed. The rows are not cancelled on
        // this path: they stay in edit with the typed values, and the user can save again.
        if (!ok || vigia.falhas() > 0) {
            unidade.desfaz();
            Mensagem(Usuario() + QStringLiteral(", não foi possível gravar a configuração !!! ") + vigia.erro(),
                     QStringLiteral("Atenção"));
            return res;
        }
    }
    // Runs only after the commit. The order matters: Garante does nothing for an open query, so
    // each row leaves edit and is closed before it is read again from the database.
    for (const QString& tabela : gravadas) {
        Consulta* q = r.PorTabela(tabela);
        q->cancela();
        q->fecha();
        r.Garante(tabela);
    }

    // Waits for the commit, so a failed save of the shared rows does not change the country. The
    // profile is stored at each save but loaded again only when the country differs.
    GravaPerfilPais(pais);
    if (pais != paisAtual) CarregaPerfilPais();

    if (EmEdicao(maq) && !maq.vazio()) {
        // These four are read by other screens of this workstation while the
        // editor is open, so they are written at once.
        for (const char16_t* coluna : {u"CaixaPapelOrdemServico", u"caixapapel", u"empresalocal", u"expedicaopapel"}) {
            const QString nome = QString::fromUtf16(coluna);
            // Shown by the executor when it fails; the editor's save writes
            // them again with the rest of the row.
            (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set ") + nome +
                                  QStringLiteral("=") + Aspas(maq.campo(nome).comoTexto()));
        }
        const Campo mesa = maq.campo(u"mesapadrao");
        const QString textoMesa = mesa.comoTexto().trimmed();
        if (!textoMesa.isEmpty()) {
            // The table number is kept with three digits: "7" becomes "007". Zero stands for no
            // table and empties the field.
            const qint64 numero = TextoParaInteiro(textoMesa);
            mesa.define(numero != 0 ? ZerosEsquerda(numero, 3) : QString());
        }
        // A row not written was told: no "saved", the page stays (the shared
        // rows are written already).
        if (!r.GravaLinhaMaquina()) return res;
    }

    Mensagem(QStringLiteral("Alterações Gravadas !!!"), QStringLiteral("Atenção"));
    res.gravado = true;
    return res;
}

// ---- the company logo -------------------------------------------------------------------------------

QImage LogoAoFechar(const Consulta& geral) {
    // The stored picture comes first; the program's own file replaces it when the query is closed
    // or empty, the field is null or its bytes are not a readable picture. The result is still a
    // null image when that file cannot be loaded either.
    QImage logo;
    if (geral.ativo() && !geral.vazio()) {
        const Campo f = geral.campoSeExiste(u"logomarca");
        if (f.valido() && !f.isNull()) logo.loadFromData(f.comoBytes());
    }
    if (logo.isNull()) logo.load(CaminhoPrograma(QStringLiteral("\\bmp\\lg.bmp")));
    return logo;
}

// True also when there is no logo column or row to clear. The save covers the whole configgeral
// row, so other edits pending in it are written at the same time, outside GravarConfiguracao and
// its checks.
bool ApagaLogoEmpresa(Consulta& geral) {
    if (!geral.ativo() || geral.vazio() || !geral.temCampo(u"logomarca")) return true;
    if (!EmEdicao(geral)) geral.edita();
    geral.campo(u"logomarca").defineNulo();
    // Not saved: the report copies stay with the picture still stored.
    if (!geral.grava()) return false;
    // The results are ignored: a copy that does not exist is as good as one removed.
    for (const char* arquivo : {"\\bmp\\logotipo.bmp", "\\bmp\\logotipo.jpg"})
        QFile::remove(CaminhoPrograma(QString::fromLatin1(arquivo)));
    return true;
}

// ---- the workshop -------------------------------------------------------------------------------------

const QList<TipoOficina>& TiposOficina() {
    static const QList<TipoOficina> tipos = {
        {QStringLiteral("Mecânica de Autos"), QStringLiteral("VEICULO")},
        {QStringLiteral("Impressora"), QStringLiteral("IMPRESSORA")},
        {QStringLiteral("Informática"), QStringLiteral("INFORMATICA")},
        {QStringLiteral("Celular"), QStringLiteral("CELULAR")},
        {QStringLiteral("Fax e Copiadoras"), QStringLiteral("FAX")},
        {QStringLiteral("Mecânica de Motos"), QStringLiteral("MOTO")},
        {QStringLiteral("Refrigeração"), QStringLiteral("REFRIGERACAO")},
    };
    return tipos;
}

const QStringList& ImpressoesOficina() {
    // ImpressaoOficinaMarcada compares whole lines, so a printout reworded here no longer matches
    // a choice stored under its former text.
    static const QStringList impressoes = {
        QStringLiteral("Carta Rápido"),
        QStringLiteral("Certificado de Garantia"),
        QStringLiteral("Certificado de Garantia CCE"),
        QStringLiteral("Nota de Serviço Zelvar"),
        QStringLiteral("Nota Fiscal de Produtos e Serviços"),
        QStringLiteral("Nota Fiscal de Serviços"),
        QStringLiteral("Nota Fiscal de Serviços e Produtos"),
        QStringLiteral("Nota serviço concluído sem valores"),
        QStringLiteral("Nota serviço concluído só com valor total"),
        QStringLiteral("Nota Simples com Matéria Prima"),
        QStringLiteral("Ordem de Serviço ( Bobina )"),
        QStringLiteral("Ordem de Serviço ( Bobina ítem 2 linhas )"),
        QStringLiteral("Ordem de Serviço / Orçamento via Email"),
        QStringLiteral("Ordem de Serviço Vastel"),
        QStringLiteral("Ordem de Serviço Externa ( Bobina )"),
        QStringLiteral("Ordem de Serviço Frente e Verso"),
        QStringLiteral("Recebimento de Equipamento ( Bobina )"),
        QStringLiteral("Recibo de Chamado Técnico ( Bobina )"),
        QStringLiteral("Recibo de Entrega"),
        QStringLiteral("Serviço Aberto"),
        QStringLiteral("Serviço Aberto com via pro Cliente"),
        QStringLiteral("Serviço Aberto com via pro Cliente com Linhas em Baixo"),
        QStringLiteral("Serviço Aberto com via pro Cliente com Produtos"),
        QStringLiteral("Serviço Aberto com via pro Cliente sem Linhas"),
        QStringLiteral("Serviço Aberto sem Linhas"),
        QStringLiteral("Serviço Concluído"),
    };
    return impressoes;
}

// A blank stored text means that no choice was recorded, and then each printout counts as checked.
// Otherwise the lines are split at "\n" with or without "\r" and compared exactly, including case
// and accents.
bool ImpressaoOficinaMarcada(const QString& gravado, const QString& impressao) {
    if (gravado.trimmed().isEmpty()) return true;
    // Whole lines: "Serviço Aberto" is not taken as checked because a longer
    // printout that begins with it is.
    for (const QString& linha : gravado.split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (linha.trimmed() == impressao) return true;
    return false;
}

// Saved at once, with any other edit pending in the workshop row, and not as part of the
// transaction in GravarConfiguracao. Without a row there is nothing to save, and the result is
// true.
bool GravaTipoOficina(Consulta& oficina, const QString& tipo) {
    if (!oficina.ativo() || oficina.vazio()) return true;
    if (!EmEdicao(oficina)) oficina.edita();
    oficina.campo(u"tipooficina").define(tipo);
    return oficina.grava();
}

// Stores one printout per line, the form that ImpressaoOficinaMarcada splits again. Like the type
// above, it writes the whole row immediately.
bool GravaImpressoesOficina(Consulta& oficina, const QStringList& marcadas) {
    if (!oficina.ativo() || oficina.vazio()) return true;
    if (!EmEdicao(oficina)) oficina.edita();
    oficina.campo(u"tipoimpressaooficina").define(marcadas.join(QStringLiteral("\r\n")));
    return oficina.grava();
}

// Turns the picture stored in the row into files on disk. False covers a missing row, a missing or
// null field, bytes that are not a picture and a failed write, so the caller cannot tell these
// apart.
bool GravaLogoVerso(const Consulta& oficina) {
    if (!oficina.ativo() || oficina.vazio()) return false;
    const Campo f = oficina.campoSeExiste(u"logomarcaoficina");
    if (!f.valido() || f.isNull()) return false;
    const QImage logo = QImage::fromData(f.comoBytes());
    if (logo.isNull()) return false;
    const QString bitmap = CaminhoPrograma(QStringLiteral("\\bmp\\logoverso.bmp"));
    // QImage::save does not create folders, so the target's folder is made first.
    CriaPasta(QFileInfo(bitmap).path());
    // The JPG is derived from the bitmap just written, so it is attempted only when that save
    // succeeded.
    return logo.save(bitmap, "BMP") && BmpParaJpg(bitmap);
}

// ---- shortcut buttons ---------------------------------------------------------------------------------

QString ArquivoFiguraBotao(int k) {
    return CaminhoPrograma(QStringLiteral("\\bmp\\botao%1.bmp").arg(k));
}

// An unreadable file returns a null image before anything is written, so the button keeps the
// picture it had. A readable one is stored as BMP whatever its format was, under the name that
// ArquivoFiguraBotao builds from the button's number.
QImage GravaFiguraBotao(int k, const QString& arquivo) {
    const QImage figura(arquivo);
    if (figura.isNull()) return figura;
    const QString destino = ArquivoFiguraBotao(k);
    CriaPasta(QFileInfo(destino).path());
    figura.save(destino, "BMP");
    return figura;
}

void ApagaFiguraBotao(int k) { QFile::remove(ArquivoFiguraBotao(k)); }

// Puts the picture into the field but does not save it: the row stays in edit until a save writes
// it. False means a null image, a closed query or a failed encoding.
bool ColaImagemCampo(Consulta& dados, const QString& campo, const QImage& imagem) {
    if (imagem.isNull() || !dados.ativo()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded before the row is touched, so a failure here neither starts an edit nor changes the
    // field. The buffer writes straight into bytes, which must live as long as it does.
    if (!imagem.save(&buffer, "BMP")) return false;
    // A table still without its row gets it with the save.
    if (!EmEdicao(dados)) dados.vazio() ? dados.anexa() : dados.edita();
    // On an empty table the row has just been appended and is in insertion; GravarConfiguracao
    // recognises that state and writes it with grava instead of GravaAlteracoes, which needs the
    // recno of an existing row.
    dados.campo(campo).defineBytes(bytes);
    return true;
}
