#include "core/Servicos.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QFileInfo>

// ---- stand-ins ------------------------------------------------------------------------------------

bool BackupGenerico(const QString& tipo, int modo, const QString& drive, const QString& pasta) {
    return BackupGenericoGancho && BackupGenericoGancho(tipo, modo, drive, pasta);
}

bool FormBackupAberto(const QString& tipo) { return FormBackupAbertoGancho && FormBackupAbertoGancho(tipo); }

bool InternetAtiva(bool forca) {
    if (!ConfigModulo.testeinternetligada && !forca) return true;
    return TestaInternetGancho && TestaInternetGancho();
}

// ---- start and end of work -------------------------------------------------------------------------------

void MensagemSistema(const QString& modulo0, const QString& tipo) {
    if (tipo != QLatin1String("Primeiro")) return;
    QString modulo = modulo0;
    if (PrimeiraMaiuscula(modulo) == QLatin1String("Dedized")) modulo = QStringLiteral("Morneta");
    Mensagem(QStringLiteral("  Bem Vindo ao ") + modulo +
                 QStringLiteral(" da Zelvar Software Company , este é seu primeiro acesso ao Sistema. É necessário "
                                "criar uma senha inicial, digite o Usuário e a (Senha com 10 dígitos no máximo) , esta "
                                "será sua chave de acesso. Antes de começar a usar o programa olhe o Help ele mostra "
                                "como funciona tudo no Sistema. Para Acionar o Help click com o Botão direito do mouse "
                                "sobre aquilo que deseja saber explicações."),
             QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, 65535);
}

namespace {

QString TipoBackupAtual() {
    return TipoBackup.trimmed().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0 ? QStringLiteral("zip")
                                                                                          : QStringLiteral("script");
}

void ApagaMarcasModulo() {
    if (QStringLiteral("ZELVAR FISCAL,ZELVAR CAIXA").contains(NomeModulo) && !NomeModulo.isEmpty()) {
        QFile::remove(CaminhoPrograma(QStringLiteral("\\zelvarfiscal.txt")));
        QFile::remove(CaminhoPrograma(QStringLiteral("\\zelvarcaixa.txt")));
    } else {
        QFile::remove(ArquivoMarcaModulo(NomeModulo));
    }
}

} // namespace

void EncerraSessao() {
    ApagaMarcasModulo();
    if (!ModuloAuxiliar) {
        if (TemConfigLocal(QStringLiteral("backupautomatico")))
            BackupGenerico(TipoBackupAtual(), 3, DriveSistema, PastaSistema);
        RecomendaBackupExterno();
    }
    if (Variaveis) Variaveis->TmRelogio.setEnabled(false);
    // The session ends; a heartbeat left behind is shown by the executor and
    // overwritten at the user's next sign-in.
    if (FormProceda)
        (void)ExecutaSqlSemReplicacao(
            QStringLiteral("update usuario set dataatividade=null where usuario=") + Aspas(UsuarioLogado),
            &FormProceda->ZelvarRede);
}

void RecomendaBackupExterno() {
    const QString resposta = Mensagem(
        QStringLiteral("A Zelvar Recomenda que seja feito Backup também fora do micro em Disquete ou CD, "
                       "preferencialmente em CD por ser uma midia mas segura, porém se sua base de dados ainda pode ser "
                       "comportada em um unico disquete, crie um disquete para cada dia da semana, se você usa o "
                       "Sistema em rede o Backup tem que ser feito pelo Servidor de Dados !!!, Gostaria de fazer backup "
                       "para fora do computador Agora ?"),
        QStringLiteral("Responda-me"), QStringLiteral("?"));
    if (resposta == QLatin1String("SIM")) BackupGenerico(TipoBackupAtual(), 1, DriveSistema, PastaSistema);
}

void EncerraSistema() {
    DesligaTemporizadores();
    QFile::remove(ArquivoMarcaModulo(NomeModulo));
    EncerraProcesso(0);
}

bool RegistraDll() {
    // The certificate is read by the program's own TLS library: there are no
    // system libraries to copy or register, so there is nothing that can fail.
    return true;
}

// ---- country profile ---------------------------------------------------------------------------------------

void AplicaMoedaPais(const QString& pais) {
    struct Moeda {
        const char16_t* pais;
        const char16_t* simbolo;
        const char16_t* singular;
        const char16_t* plural;
    };
    static const Moeda moedas[] = {
        {u"BRASIL", u"R$", u"REAL", u"REAIS"},
        {u"ANGOLA", u"Kz", u"KWANZA", u"KWANZAS"},
        {u"JAPÃO", u"¥", u"YEN", u"YENS"},
    };
    for (const Moeda& m : moedas) {
        if (pais != QStringView(m.pais)) continue;
        if (FormProceda) FormProceda->Moeda = QString::fromUtf16(m.simbolo);
        MoedaSingular = QString::fromUtf16(m.singular);
        MoedaPlural = QString::fromUtf16(m.plural);
        return;
    }
}

void GravaPerfilPais(const QString& pais) {
    GravaLinhas(CaminhoPrograma(QStringLiteral("\\Perfil.ini")), {QStringLiteral("Pais=(") + pais + u')'});
}

void CarregaPerfilPais() {
    const QString site = CaminhoPrograma(QStringLiteral("\\sitezelvar.ini"));
    const QString padrao = FormProceda ? FormProceda->SiteZelvar : QStringLiteral("www.zelvar.com.br");
    if (ArquivoExiste(site)) {
        const QString linha = LePrimeiraLinha(site).trimmed();
        EnderecoSite = linha.isEmpty() ? padrao : linha;
    } else {
        EnderecoSite = padrao;
    }

    const QString perfil = CaminhoPrograma(QStringLiteral("\\Perfil.ini"));
    if (!ArquivoExiste(perfil)) GravaPerfilPais(QStringLiteral("BRASIL"));
    const QString linha = LePrimeiraLinha(perfil);
    QString pais = FormProceda ? FormProceda->GlobalPais : QStringLiteral("BRASIL");
    if (linha.contains(QLatin1String("Pais=("))) {
        pais = linha.mid(linha.indexOf(u'(') + 1, 30);
        pais.remove(u')');
        pais = pais.trimmed();
        if (FormProceda) FormProceda->GlobalPais = pais;
    }
    AplicaMoedaPais(pais);
}

// ---- version and modules -------------------------------------------------------------------------------------

QString FormataVersao(const QString& v) {
    const QString prefixo = v.left(5);
    const QString build = v.mid(5, 10);
    const int ponto = build.indexOf(u'.');
    const QString menor = ponto >= 0 ? build.left(ponto) : build;
    const QString release = ponto >= 0 ? build.mid(ponto + 1, 5) : QString();
    return prefixo + QString::number(menor.toInt()).rightJustified(3, u'0') + u'-' +
           QString::number(release.toInt());
}

QString PegaVersao(const QString&) { return FormataVersao(QStringLiteral(ZELVAR_VERSION_TEXT)); }

int IndiceModulo(const QString& nomeModulo) {
    auto normaliza = [](const QString& t) {
        QString r = t.toUpper();
        r.remove(u'/');
        r.remove(u'\\');
        QString s;
        for (QChar c : r)
            if (!c.isDigit()) s.append(c);
        return s;
    };
    const QString alvo = normaliza(nomeModulo);
    const QList<ModuloInstalado> modulos = ModulosInstalados(NomeModulo);
    for (int i = 0; i < 24 && i < modulos.size(); ++i)
        if (normaliza(modulos[i].nome) == alvo) return i;
    return 24;
}

void TocaSom(const QString& arquivo) {
    if (!ArquivoExiste(arquivo) || !TocaSomGancho) return;
    try {
        TocaSomGancho(arquivo);
    } catch (const std::exception&) {
    }
}

// ---- help and lessons ------------------------------------------------------------------------------------------

void Comofunciona1Click() {
    if (!MenuCursoAtual.arquivoHelp.isEmpty()) {
        if (AbreAjudaGancho) AbreAjudaGancho(MenuCursoAtual.topico, MenuCursoAtual.arquivoHelp);
        return;
    }
    QString arquivo;
    if (Variaveis && Variaveis->SistemaAtivo == QLatin1String("Pet")) arquivo = QStringLiteral("help_varodevero.chm");
    else if (Variaveis && Variaveis->SistemaAtivo == QLatin1String("Parvim")) arquivo = QStringLiteral("help_parvim.chm");
    if (arquivo.isEmpty()) return;
    const QString destino = CaminhoPrograma(QStringLiteral("\\help\\") + arquivo);
    if (ArquivoExiste(destino) || !BaixaArquivoGancho) return;
    const QString pastaBmp = CaminhoPrograma(QStringLiteral("\\bmp\\"));
    if (BaixaArquivoGancho(pastaBmp, QStringLiteral("/public/versao") + VersaoPrograma + QStringLiteral("/help/") + arquivo,
                           arquivo)) {
        CriaPasta(CaminhoPrograma(QStringLiteral("\\help")));
        QFile::copy(JuntaCaminho(pastaBmp, arquivo), destino);
        QFile::remove(JuntaCaminho(pastaBmp, arquivo));
    }
}

void Cursoaudiovisual1Click() {
    const QString arquivo = CaminhoPrograma(QStringLiteral("\\curso\\") + MenuCursoAtual.licao + QStringLiteral(".avi"));
    // A file this small is what a broken download leaves.
    if (ArquivoExiste(arquivo) && QFileInfo(arquivo).size() < 100) QFile::remove(arquivo);
    if (!ArquivoExiste(arquivo)) {
        DownloadversonovadoCursoudiovisual1Click();
        return;
    }
    if (!(ProfessorAbertoGancho && ProfessorAbertoGancho()) && MostraProfessorGancho)
        MostraProfessorGancho(QString(), QStringLiteral("avi"), MenuCursoAtual.licao, QString());
}

void DownloadversonovadoCursoudiovisual1Click() {
    const QString licao = MenuCursoAtual.licao;
    if (!InternetAtiva(true)) {
        Mensagem(UsuarioLogado +
                     QStringLiteral(" curso áudio visual não disponível no momento se você estiver conectado a internet "
                                    "posso fazer o download deste curso se estiver disponível no site da Zelvar, se "
                                    "conecte e volte a tentar ouvir o curso !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    const QString remoto = QStringLiteral("/public/curso/avi/") + licao + QStringLiteral(".avi");
    if (ExisteArquivoInternetGancho && ExisteArquivoInternetGancho(remoto, true)) {
        const QString r = Mensagem(UsuarioLogado + QStringLiteral(" video do curso está disponível no site da Zelvar, "
                                                                  "gostaría de fazer download agora ?"),
                                   QStringLiteral("Responda-me"), QStringLiteral("?"), 0, 32768);
        if (r != QLatin1String("SIM")) {
            Mensagem(UsuarioLogado + QStringLiteral(" curso áudio visual não disponível no momento."), QStringLiteral("Atenção"));
            return;
        }
        if (TransferirAbertoGancho && TransferirAbertoGancho()) {
            Mensagem(UsuarioLogado + QStringLiteral(" existe um download em andamento aguarde conclusão !!!"),
                     QStringLiteral("Atenção"));
            return;
        }
        if (InternetReceberGancho)
            InternetReceberGancho(CaminhoPrograma(QStringLiteral("\\curso\\")), remoto, QStringLiteral("curso"),
                                  licao + QStringLiteral(".avi"));
        return;
    }
    const QString r = Mensagem(UsuarioLogado + QStringLiteral(" o curso áudio-visual não está disponível no site da "
                                                              "Zelvar, gostaría de reportar isso para nossa empresa "
                                                              "para que possamos disponibilizar"),
                               QStringLiteral("Responda-me"), QStringLiteral("?"));
    if (r != QLatin1String("SIM"))
        Mensagem(UsuarioLogado + QStringLiteral(" curso áudio visual não disponível no momento."), QStringLiteral("Atenção"));
}

void Vertodososcursos1Click() {
    if (!(ProfessorAbertoGancho && ProfessorAbertoGancho()) && MostraProfessorGancho)
        MostraProfessorGancho(QStringLiteral("Estoque"), QStringLiteral("avi"), QString(), QString());
}
