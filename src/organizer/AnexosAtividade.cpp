/*
 * Moves an activity's files to and from the cloud folder as zip archives and keeps the attachment
 * table in step with it. The table's `arquivotipo` holds the name without ".zip"; EnviaAnexo takes
 * that name from NomeBaseAnexo, and TrazAnexo and RemoveAnexo add the extension again to find the
 * archive. Both sending and removing deal with the cloud first and touch the table only after that
 * succeeded. The account travels as a ContaNuvem parameter, so just DaConfiguracao reads the
 * global settings.
 */
#include "organizer/AnexosAtividade.h"

#include "core/Arquivos.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "organizer/Atividades.h"
#include "platform/db/Citacao.h"
#include "platform/sys/Caminhos.h"
#include "schema/CarregaConfiguracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString PastaEnviado() { return JuntaCaminho({PastaPrograma(), QStringLiteral("parlex"), QStringLiteral("anexo"), QStringLiteral("enviado")}); }

// Keeps ASCII letters, digits, "-" and "_", and turns a space into "_". Any other character
// becomes a null QChar, and those are removed in one go at the end: "Casa 12/B" gives "Casa_12B".
QString Simples(const QString& texto) {
    QString r;
    for (const QChar c : RemoveAcentos(texto.trimmed()))
        r += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_')) ? c : (c == u' ' ? u'_' : QChar());
    r.remove(QChar());
    return r;
}

}  // namespace

// Folder, address and login lose surrounding spaces; the password is taken exactly as stored.
ContaNuvem ContaNuvem::DaConfiguracao() {
    return {ConfigGlobal.FtpPastaCliente.trimmed(), ConfigGlobal.FtpEnderecoCliente.trimmed(),
            ConfigGlobal.FtpUsuarioCliente.trimmed(), ConfigGlobal.FTPSenhaCliente};
}

// Number "12/345" with selected record "78" gives "AT1234578"; if the activity already has that
// name the result is "AT1234578-2", then "-3". Names are compared without regard to case.
QString NomeBaseAnexo(const QString& numero, const QString& recnoSelecionado, const QString& recnoAtividade,
                      const QString& tabelaAnexo) {
    QString digitos;
    for (const QChar c : numero)
        if (c.isDigit()) digitos += c;
    const QString base = QStringLiteral("AT") + digitos + recnoSelecionado.trimmed();
    // The table name is joined into the statement unquoted, so it must be a valid identifier. If
    // it is not, or without FormProceda, the base name is returned without looking for duplicates.
    if (!FormProceda || !IdentificadorSqlValido(tabelaAnexo)) return base;
    const QStringList usados = ValoresSql(QStringLiteral("select arquivotipo from ") + tabelaAnexo +
                                          QStringLiteral(" where id_atendimento=") + CitaTextoSql(recnoAtividade));
    QString nome = base;
    for (int n = 2; usados.contains(nome, Qt::CaseInsensitive); ++n) nome = base + u'-' + QString::number(n);
    return nome;
}

QString EnviaAnexo(const TabelasAtividade& tabelas, const QString& recnoAtividade, const QString& numero,
                   const QString& arquivo, const QString& recnoSelecionado, const ContaNuvem& conta) {
    if (!FormProceda || arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) return QString();
    const QString nome = NomeBaseAnexo(numero, recnoSelecionado, recnoAtividade, tabelas.anexo);
    const QString pasta = PastaEnviado();
    QDir().mkpath(pasta);
    const QString sufixo = QFileInfo(arquivo).suffix();
    const QString copia = JuntaCaminho(pasta, nome + (sufixo.isEmpty() ? QString() : u'.' + sufixo));
    const QString zip = JuntaCaminho(pasta, nome + QStringLiteral(".zip"));
    // QFile::copy does not overwrite, so a copy left under this name by an earlier attempt would
    // make it fail.
    QFile::remove(copia);
    QFile::remove(zip);
    if (!QFile::copy(arquivo, copia) || !CompactaArquivo(copia, zip)) return QString();
    if (!EnviaArquivoNuvem(pasta, conta.pasta, nome + QStringLiteral(".zip"), conta.endereco, conta.login, conta.senha)) {
        Mensagem(UsuarioLogado + QStringLiteral(", transferência não foi efetivada !!!"), QStringLiteral("Atenção"));
        return QString();
    }
    // The shared DataHoraAtual is preferred, with AgoraDatas as fallback when it is empty. The
    // result enters the insert without CitaTextoSql, so it must already be a complete SQL value.
    const QString agora = DataHoraSql(DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual);
    if (!ExecutaSql(QStringLiteral("insert into ") + tabelas.anexo +
                    QStringLiteral(" (atendente,id_atendimento,arquivocaminho,arquivotipo,arquivoatualizado) values (") +
                    CitaTextoSql(UsuarioLogado) + u',' + CitaTextoSql(recnoAtividade) + u',' +
                    CitaTextoSql(JuntaCaminho({PastaPrograma(), QStringLiteral("parlex"), QStringLiteral("anexo")})) + u',' +
                    CitaTextoSql(nome) + u',' + agora + u')')) return QString();  // shown by the executor: the file went, but is not listed;
    return nome;
}

// The same three values lead to the same folder, so repeated fetches share it: "Casa Sol", "12/3"
// and "ANA" give "Casa_Sol_123_ANA".
QString PastaRecebimentoAnexo(const QString& cliente, const QString& numero, const QString& remetente) {
    return JuntaCaminho({PastaPrograma(), QStringLiteral("parlex"), QStringLiteral("anexo"), QStringLiteral("recebido"),
                         Simples(cliente) + u'_' + Simples(numero) + u'_' + Simples(remetente)});
}

// A name that Simples would alter is refused before any transfer: "AT12-2" passes, "a/b" does not.
QString TrazAnexo(const QString& nome, const QString& cliente, const QString& numero, const QString& remetente,
                  const ContaNuvem& conta) {
    // The name comes from the attachment table: only a plain name is fetched.
    if (nome.isEmpty() || Simples(nome) != nome) return QString();
    const QString pasta = PastaRecebimentoAnexo(cliente, numero, remetente);
    QDir().mkpath(pasta);
    const QString arquivo = nome + QStringLiteral(".zip");
    if (!RecebeArquivoNuvem(pasta, conta.pasta, arquivo, conta.endereco, conta.login, conta.senha)) return QString();
    const QString zip = JuntaCaminho(pasta, arquivo);
    // Has to come before ExtraiZip, while nothing has been unpacked yet. A refused archive is
    // logged, reported and deleted.
    if (!ZipSeguro(zip)) {
        RegistraLog(QStringLiteral("Anexo recusado"), zip);
        Mensagem(UsuarioLogado + QStringLiteral(", o arquivo [") + arquivo +
              QStringLiteral("] traz caminhos fora da pasta da atividade e não foi aberto !!!"),
                 QStringLiteral("Atenção"));
        QFile::remove(zip);
        return QString();
    }
    // Only a negative result means failure; zero still returns the folder.
    return ExtraiZip(zip, pasta) >= 0 ? pasta : QString();
}

bool PodeRemoverAnexo(const QString& usuario, const QString& remetente, const QString& criador) {
    return usuario.compare(remetente, Qt::CaseInsensitive) == 0 || usuario.compare(criador, Qt::CaseInsensitive) == 0;
}

bool RemoveAnexo(const QString& tabelaAnexo, const QString& recnoAnexo, const QString& nome, const ContaNuvem& conta) {
    if (!FormProceda || nome.isEmpty() || !IdentificadorSqlValido(tabelaAnexo)) return false;
    // If the cloud refuses, the row stays, so the attachment remains listed and its removal can be
    // tried again.
    if (!RemoveArquivosInternet(conta.pasta, nome + QStringLiteral(".zip"), conta.endereco, conta.login, conta.senha))
        return false;
    return ExecutaSql(QStringLiteral("delete from ") + tabelaAnexo + QStringLiteral(" where recno=") + CitaTextoSql(recnoAnexo));
}
