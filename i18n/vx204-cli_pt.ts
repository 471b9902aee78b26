<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>%1 of %2 devices failed</source>
        <translation>%1 de %2 dispositivos falharam</translation>
    </message>
    <message>
        <source>device</source>
        <translation>dispositivo</translation>
    </message>
    <message>
        <source>result</source>
        <translation>resultado</translation>
    </message>
    <message>
        <source>records</source>
        <translation>registros</translation>
    </message>
    <message>
        <source>retries</source>
        <translation>repetições</translation>
    </message>
    <message>
        <source>time</source>
        <translation>tempo</translation>
    </message>
    <message>
        <source>Programming %1 into radio %2 on %3 devices
</source>
        <translation>Gravando %1 no rádio %2 em %3 dispositivos
</translation>
    </message>
    <message>
        <source>Interrupted: every link is closed; a new run starts again from the first record.
</source>
        <translation>Interrompido: todos os enlaces foram fechados; uma nova execução recomeça do primeiro registro.
</translation>
    </message>
    <message>
        <source>%1 of %2 devices programmed
</source>
        <translation>%1 de %2 dispositivos gravados
</translation>
    </message>
    <message>
        <source>Program every listed device at once, each over its own link with its own programmer; a device that fails never stops the others. Ends with a table (device, result, records, retries, time). Exit 0 all programmed, 1 any failed or Ctrl+C stopped the batch, 2 bad usage or the file failed its checks.</source>
        <translation>Grava o firmware em todos os dispositivos da lista ao mesmo tempo, cada um pelo seu enlace e com o seu programador; um dispositivo que falha nunca interrompe os outros. Termina com uma tabela (dispositivo, resultado, registros, repetições, tempo). Saída 0 todos gravados, 1 algum falhou ou Ctrl+C interrompeu o lote, 2 uso incorreto ou o arquivo não passou nas verificações.</translation>
    </message>
    <message>
        <source>Interrupted: every link is closed.
</source>
        <translation>Interrompido: todos os enlaces foram fechados.
</translation>
    </message>
    <message>
        <source>%1 of %2 devices written and verified
</source>
        <translation>%1 de %2 dispositivos gravados e verificados
</translation>
    </message>
    <message>
        <source>%1 of %2 devices read
</source>
        <translation>%1 de %2 dispositivos lidos
</translation>
    </message>
    <message>
        <source>Write a configuration file to every listed device at once, as write-config does (read, change only the fields the file gives, write, read back). Exit 0 when every device holds every field of the file, 1 when any does not or Ctrl+C stopped the batch, 2 bad usage or a bad file (nothing sent).</source>
        <translation>Grava um arquivo de configuração em todos os dispositivos da lista ao mesmo tempo, como o write-config (lê, altera só os campos que o arquivo traz, grava, lê de volta). Saída 0 quando todos os dispositivos mantêm todos os campos do arquivo, 1 quando algum não mantém ou Ctrl+C interrompeu o lote, 2 uso incorreto ou arquivo inválido (nada enviado).</translation>
    </message>
    <message>
        <source>Read every listed device&apos;s configuration at once (LOCAL READ, or REMOTE READ with --remote); with --json one report whose devices each carry a configuration file (format 1). Exit 0 when every device answered, 1 otherwise.</source>
        <translation>Lê a configuração de todos os dispositivos da lista ao mesmo tempo (LOCAL READ, ou REMOTE READ com --remote); com --json um relatório em que cada dispositivo traz um arquivo de configuração (formato 1). Saída 0 quando todos os dispositivos responderam, 1 caso contrário.</translation>
    </message>
    <message>
        <source>Configuration file (JSON, format 1)</source>
        <translation>Arquivo de configuração (JSON, formato 1)</translation>
    </message>
    <message>
        <source>Read with REMOTE READ (212) instead of LOCAL READ (226)</source>
        <translation>Ler com REMOTE READ (212) em vez de LOCAL READ (226)</translation>
    </message>
    <message>
        <source>Run one operation on many devices at once, from one process</source>
        <translation>Executa uma operação em vários dispositivos ao mesmo tempo, num só processo</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>give exactly one of --ports A,B,... or --ports-file FILE</source>
        <translation>informe exatamente um de --ports A,B,... ou --ports-file ARQUIVO</translation>
    </message>
    <message>
        <source>Serial devices, comma-separated (e.g. /dev/ttyUSB0,/dev/ttyUSB1)</source>
        <translation>Portas seriais, separadas por vírgula (ex.: /dev/ttyUSB0,/dev/ttyUSB1)</translation>
    </message>
    <message>
        <source>File naming one serial device a line (&apos;#&apos; starts a comment)</source>
        <translation>Arquivo com uma porta serial por linha (&apos;#&apos; inicia um comentário)</translation>
    </message>
    <message>
        <source>the device list is empty</source>
        <translation>a lista de dispositivos está vazia</translation>
    </message>
    <message>
        <source>%1 is named twice in the device list</source>
        <translation>%1 aparece duas vezes na lista de dispositivos</translation>
    </message>
    <message>
        <source>%1 and %2 are the same device (%3)</source>
        <translation>%1 e %2 são o mesmo dispositivo (%3)</translation>
    </message>
    <message>
        <source>%1: no such serial port</source>
        <translation>%1: porta serial inexistente</translation>
    </message>
    <message>
        <source>%1: port busy: held by another program (%2, process %3)</source>
        <translation>%1: porta ocupada: em uso por outro programa (%2, processo %3)</translation>
    </message>
    <message>
        <source>%1: port busy: held by another program</source>
        <translation>%1: porta ocupada: em uso por outro programa</translation>
    </message>
    <message>
        <source>%1: permission denied; join the &apos;dialout&apos; group (sudo usermod -aG dialout $USER) and log in again</source>
        <translation>%1: permissão negada; entre no grupo &apos;dialout&apos; (sudo usermod -aG dialout $USER) e faça login de novo</translation>
    </message>
    <message>
        <source>%1: cannot open: %2</source>
        <translation>%1: não foi possível abrir: %2</translation>
    </message>
    <message>
        <source>%1: no connection within %2 ms</source>
        <translation>%1: sem conexão em %2 ms</translation>
    </message>
    <message>
        <source> after the write was sent; read the radio to see what it holds</source>
        <translation> depois de enviada a gravação; leia o rádio para ver o que ele guardou</translation>
    </message>
    <message>
        <source>written, but the read-back failed: </source>
        <translation>gravado, mas a leitura de verificação falhou: </translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrompido</translation>
    </message>
    <message>
        <source>radio %1 answered command %2, not the configuration read</source>
        <translation>o rádio %1 respondeu ao comando %2, não à leitura da configuração</translation>
    </message>
    <message>
        <source>radio %1&apos;s configuration reply is too short to be written back; nothing written</source>
        <translation>a resposta de configuração do rádio %1 é curta demais para ser regravada; nada foi gravado</translation>
    </message>
    <message>
        <source>%1 (file %2, radio %3)</source>
        <translation>%1 (arquivo %2, rádio %3)</translation>
    </message>
    <message>
        <source>not reported</source>
        <translation>não informado</translation>
    </message>
    <message>
        <source>the configuration write cannot change %1; nothing written</source>
        <translation>a gravação da configuração não consegue alterar %1; nada foi gravado</translation>
    </message>
    <message>
        <source>nothing to change</source>
        <translation>nada a alterar</translation>
    </message>
    <message>
        <source>written, but the read-back differs from the file in %1</source>
        <translation>gravado, mas a leitura de verificação difere do arquivo em %1</translation>
    </message>
    <message>
        <source>written and read back</source>
        <translation>gravado e lido de volta</translation>
    </message>
    <message>
        <source>field</source>
        <translation>campo</translation>
    </message>
    <message>
        <source>file</source>
        <translation>arquivo</translation>
    </message>
    <message>
        <source>radio</source>
        <translation>rádio</translation>
    </message>
    <message>
        <source>%1 of %2 fields differ</source>
        <translation>%1 de %2 campos diferem</translation>
    </message>
    <message>
        <source>Equal: the radio holds the %1 field(s) of the file.
</source>
        <translation>Igual: o rádio tem o(s) %1 campo(s) do arquivo.
</translation>
    </message>
    <message>
        <source>%1: not compared, the radio does not report it
</source>
        <translation>%1: não comparado, o rádio não informa este campo
</translation>
    </message>
    <message>
        <source>Compare a configuration file (from read-config --json) with the radio, field by field; prints the fields that differ (field, file, radio) and exits with 1 when any does</source>
        <translation>Compara um arquivo de configuração (do read-config --json) com o rádio, campo a campo; mostra os campos que diferem (campo, arquivo, rádio) e sai com 1 quando algum difere</translation>
    </message>
    <message>
        <source>no gateway answered on %1 port %2 within %3 ms</source>
        <translation>nenhum gateway respondeu em %1 porta %2 dentro de %3 ms</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IPv4 broadcast address</source>
        <translation>&quot;%1&quot; não é um endereço de broadcast IPv4</translation>
    </message>
    <message>
        <source>vx204-cli: more than %1 gateways answered; the others are not listed
</source>
        <translation>vx204-cli: mais de %1 gateways responderam; os demais não foram listados
</translation>
    </message>
    <message>
        <source>List the gateways that answer the discovery datagram: MAC, IP, port. The broadcast address and port default to the window&apos;s settings (section Discovery), else 255.255.255.255:1202</source>
        <translation>Lista os gateways que respondem ao datagrama de descoberta: MAC, IP, porta. O endereço de broadcast e a porta vêm, por padrão, das configurações da janela (seção Discovery), senão 255.255.255.255:1202</translation>
    </message>
    <message>
        <source>Broadcast address to send the discovery datagram to</source>
        <translation>Endereço de broadcast para onde enviar o datagrama de descoberta</translation>
    </message>
    <message>
        <source>Discovery UDP port</source>
        <translation>Porta UDP da descoberta</translation>
    </message>
    <message>
        <source>How long to listen for answers, in ms</source>
        <translation>Tempo de escuta das respostas, em ms</translation>
    </message>
    <message>
        <source>Machine-readable output on stdout</source>
        <translation>Saída legível por máquina (JSON) no stdout</translation>
    </message>
    <message>
        <source>--hw %1 is no hardware code of the list (%2)</source>
        <translation>--hw %1 não é um código de hardware da lista (%2)</translation>
    </message>
    <message>
        <source>output is not a regular file: %1</source>
        <translation>a saída não é um arquivo comum: %1</translation>
    </message>
    <message>
        <source>output folder does not exist: %1</source>
        <translation>a pasta de saída não existe: %1</translation>
    </message>
    <message>
        <source>%1: no data at or above 0x08001000 (%2 bytes below it left out; --keep-low keeps them): nothing written</source>
        <translation>%1: nenhum dado em 0x08001000 ou acima (%2 bytes abaixo foram descartados; --keep-low os mantém): nada foi gravado</translation>
    </message>
    <message>
        <source>vx204-cli: warning: %1 bytes below 0x08001000 left out (--keep-low keeps them)
</source>
        <translation>vx204-cli: aviso: %1 bytes abaixo de 0x08001000 descartados (--keep-low os mantém)
</translation>
    </message>
    <message>
        <source>Turn a plain Intel HEX build into an encrypted firmware file (.zvx), as the window&apos;s encryption group does: the same options give the same bytes. Exit 2 when the input fails its checks (nothing written); an existing output is replaced only by a complete conversion.</source>
        <translation>Converte um Intel HEX sem criptografia em arquivo de firmware criptografado (.zvx), como o grupo de criptografia da janela: as mesmas opções geram os mesmos bytes. Saída 2 quando a entrada não passa nas verificações (nada gravado); uma saída existente só é substituída por uma conversão completa.</translation>
    </message>
    <message>
        <source>Plain Intel HEX build</source>
        <translation>Intel HEX sem criptografia</translation>
    </message>
    <message>
        <source>Encrypted firmware file to write (never the input)</source>
        <translation>Arquivo de firmware criptografado a gerar (nunca o de entrada)</translation>
    </message>
    <message>
        <source>Hardware code of the header (the window&apos;s HW list: 5, 11..24; default 9, no item chosen)</source>
        <translation>Código de hardware do cabeçalho (lista HW da janela: 5, 11..24; padrão 9, nenhum item escolhido)</translation>
    </message>
    <message>
        <source>BANCO B: header type 1F and end record type 11</source>
        <translation>BANCO B: cabeçalho tipo 1F e registro de fim tipo 11</translation>
    </message>
    <message>
        <source>MESTRE: header flag byte 00 instead of FF</source>
        <translation>MESTRE: byte de flag do cabeçalho 00 em vez de FF</translation>
    </message>
    <message>
        <source>Leave the data blocks plain (cript unticked)</source>
        <translation>Deixa os blocos de dados sem criptografia (cript desmarcado)</translation>
    </message>
    <message>
        <source>CPU STM32L0xx: header type 2F, blocks filled with 00, and data below 0x08001000 kept</source>
        <translation>CPU STM32L0xx: cabeçalho tipo 2F, blocos preenchidos com 00 e dados abaixo de 0x08001000 mantidos</translation>
    </message>
    <message>
        <source>Key file (default: the window&apos;s key file)</source>
        <translation>Arquivo de chaves (padrão: o arquivo de chaves da janela)</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Enlace</translation>
    </message>
    <message>
        <source>give exactly one of --port DEV or --tcp HOST:PORT</source>
        <translation>informe exatamente um de --port DISPOSITIVO ou --tcp HOST:PORTA</translation>
    </message>
    <message>
        <source>Serial device of the radio (e.g. /dev/ttyUSB0)</source>
        <translation>Porta serial do rádio (ex.: /dev/ttyUSB0)</translation>
    </message>
    <message>
        <source>Gateway to connect to, as HOST:PORT</source>
        <translation>Gateway ao qual conectar, como HOST:PORTA</translation>
    </message>
    <message>
        <source>Serial rate (default: the window&apos;s setting, else 9600)</source>
        <translation>Taxa serial (padrão: a configuração da janela, senão 9600)</translation>
    </message>
    <message>
        <source>Target radio</source>
        <translation>Rádio de destino</translation>
    </message>
    <message>
        <source>Relay radio the frame goes through</source>
        <translation>Rádio repetidor por onde o quadro passa</translation>
    </message>
    <message>
        <source>How long to wait for each reply, in ms</source>
        <translation>Tempo de espera de cada resposta, em ms</translation>
    </message>
    <message>
        <source>--tcp wants HOST:PORT, got &quot;%1&quot;</source>
        <translation>--tcp espera HOST:PORTA, recebeu &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--tcp: port %1 is out of range 1..65535</source>
        <translation>--tcp: a porta %1 está fora da faixa 1..65535</translation>
    </message>
    <message>
        <source>key file not found: %1</source>
        <translation>arquivo de chaves não encontrado: %1</translation>
    </message>
    <message>
        <source>key file %1: %2</source>
        <translation>arquivo de chaves %1: %2</translation>
    </message>
    <message>
        <source>there %1 dBm</source>
        <translation>ida %1 dBm</translation>
    </message>
    <message>
        <source>back %1 dBm</source>
        <translation>volta %1 dBm</translation>
    </message>
    <message>
        <source>noise min %1, median %2, max %3 dBm</source>
        <translation>ruído mín %1, mediana %2, máx %3 dBm</translation>
    </message>
    <message>
        <source>retries there/back</source>
        <translation>repetições ida/volta</translation>
    </message>
    <message>
        <source>hops there/back</source>
        <translation>saltos ida/volta</translation>
    </message>
    <message>
        <source>round trip %1 ms</source>
        <translation>ida e volta %1 ms</translation>
    </message>
    <message>
        <source>deviation there/back</source>
        <translation>desvio ida/volta</translation>
    </message>
    <message>
        <source>answered, no fields</source>
        <translation>respondeu, sem campos</translation>
    </message>
    <message>
        <source>radio %1, %2: %3 sent, %4 answered, %5 lost (%6 %)
</source>
        <translation>rádio %1, %2: %3 enviadas, %4 respondidas, %5 perdidas (%6 %)
</translation>
    </message>
    <message>
        <source>signal there (dBm)</source>
        <translation>sinal de ida (dBm)</translation>
    </message>
    <message>
        <source>signal back (dBm)</source>
        <translation>sinal de volta (dBm)</translation>
    </message>
    <message>
        <source>noise min (dBm)</source>
        <translation>ruído mín (dBm)</translation>
    </message>
    <message>
        <source>noise median (dBm)</source>
        <translation>ruído mediana (dBm)</translation>
    </message>
    <message>
        <source>noise max (dBm)</source>
        <translation>ruído máx (dBm)</translation>
    </message>
    <message>
        <source>round trip (ms)</source>
        <translation>ida e volta (ms)</translation>
    </message>
    <message>
        <source>min</source>
        <translation>mín</translation>
    </message>
    <message>
        <source>avg</source>
        <translation>méd</translation>
    </message>
    <message>
        <source>max</source>
        <translation>máx</translation>
    </message>
    <message>
        <source>stddev</source>
        <translation>desvio</translation>
    </message>
    <message>
        <source>retries: %1 there, %2 back
</source>
        <translation>repetições: %1 na ida, %2 na volta
</translation>
    </message>
    <message>
        <source>%1 sample %2: %3
</source>
        <translation>%1 amostra %2: %3
</translation>
    </message>
    <message>
        <source>no reply within %1 ms</source>
        <translation>sem resposta em %1 ms</translation>
    </message>
    <message>
        <source>sample %1</source>
        <translation>amostra %1</translation>
    </message>
    <message>
        <source>no reply</source>
        <translation>sem resposta</translation>
    </message>
    <message>
        <source>there/back %1/%2 dBm</source>
        <translation>ida/volta %1/%2 dBm</translation>
    </message>
    <message>
        <source>noise %1 dBm</source>
        <translation>ruído %1 dBm</translation>
    </message>
    <message>
        <source>min/avg/max %1/%2/%3</source>
        <translation>mín/méd/máx %1/%2/%3</translation>
    </message>
    <message>
        <source>loss %1 %</source>
        <translation>perda %1 %</translation>
    </message>
    <message>
        <source>retries %1</source>
        <translation>repetições %1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>não foi possível gravar %1: %2</translation>
    </message>
    <message>
        <source>Measure the link to a radio over time: send the test&apos;s request --count times, one at a time, each waited for up to --timeout, and show every sample (signal there and back, noise, retries), the running minimum/average/maximum and the losses; exits with 1 when any sample went unanswered or on Ctrl+C, after the summary</source>
        <translation>Mede o enlace com um rádio ao longo do tempo: envia a requisição do teste --count vezes, uma de cada vez, esperando cada uma até --timeout, e mostra cada amostra (sinal de ida e de volta, ruído, repetições), o mínimo/média/máximo acumulados e as perdas; sai com 1 quando alguma amostra ficou sem resposta ou com Ctrl+C, depois do resumo</translation>
    </message>
    <message>
        <source>rssi (213), retry-rssi (215), remote-rssi (225) or noise (216)</source>
        <translation>rssi (213), retry-rssi (215), remote-rssi (225) ou noise (216)</translation>
    </message>
    <message>
        <source>Samples to take; 0 runs until Ctrl+C</source>
        <translation>Amostras a coletar; 0 roda até Ctrl+C</translation>
    </message>
    <message>
        <source>From one request to the next, in ms</source>
        <translation>Intervalo entre uma requisição e a seguinte, em ms</translation>
    </message>
    <message>
        <source>Write every sample to FILE as CSV (RFC 4180), a lost one with answered false</source>
        <translation>Grava cada amostra em FILE como CSV (RFC 4180), uma perdida com answered false</translation>
    </message>
    <message>
        <source>%1 of %2 samples unanswered</source>
        <translation>%1 de %2 amostras sem resposta</translation>
    </message>
    <message>
        <source>--lang wants pt or en</source>
        <translation>--lang espera pt ou en</translation>
    </message>
    <message>
        <source>--lang wants pt or en, got &quot;%1&quot;</source>
        <translation>--lang espera pt ou en, recebeu &quot;%1&quot;</translation>
    </message>
    <message>
        <source>VX204 Configuration on the command line: read, write and compare a radio&apos;s configuration, send requests, encrypt and program firmware, one radio or many.</source>
        <translation>Configuração VX204 na linha de comando: ler, gravar e comparar a configuração de um rádio, enviar requisições, criptografar e gravar firmware, em um rádio ou em vários.</translation>
    </message>
    <message>
        <source>Print this help message and exit</source>
        <translation>Mostra esta ajuda e sai</translation>
    </message>
    <message>
        <source>Help for every subcommand</source>
        <translation>Ajuda de todos os subcomandos</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Uso</translation>
    </message>
    <message>
        <source>OPTIONS</source>
        <translation>OPÇÕES</translation>
    </message>
    <message>
        <source>SUBCOMMANDS</source>
        <translation>SUBCOMANDOS</translation>
    </message>
    <message>
        <source>SUBCOMMAND</source>
        <translation>SUBCOMANDO</translation>
    </message>
    <message>
        <source>Positionals</source>
        <translation>Argumentos</translation>
    </message>
    <message>
        <source>REQUIRED</source>
        <translation>OBRIGATÓRIO</translation>
    </message>
    <message>
        <source>Excludes</source>
        <translation>Exclui</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>Requer</translation>
    </message>
    <message>
        <source>Display program version information and exit</source>
        <translation>Mostra a versão do programa e sai</translation>
    </message>
    <message>
        <source>Language of the messages and the help: pt or en (default: the system&apos;s, Portuguese when it is Portuguese, else English)</source>
        <translation>Idioma das mensagens e da ajuda: pt ou en (padrão: o do sistema, português quando ele é português, senão inglês)</translation>
    </message>
    <message>
        <source>Run &apos;vx204-cli SUBCOMMAND --help&apos; for the options of one subcommand. The manual page vx204-cli(1) (man vx204-cli) holds them all, the exit status and the files read.</source>
        <translation>Execute &apos;vx204-cli SUBCOMANDO --help&apos; para ver as opções de um subcomando. A página de manual vx204-cli(1) (man vx204-cli) traz todas elas, os códigos de saída e os arquivos lidos.</translation>
    </message>
    <message>
        <source>unknown subcommand &apos;%1&apos;; run with --help for the list</source>
        <translation>subcomando desconhecido &apos;%1&apos;; execute com --help para ver a lista</translation>
    </message>
    <message>
        <source>; run with --help for more information</source>
        <translation>; execute com --help para mais informações</translation>
    </message>
    <message>
        <source>--ids: no radio given</source>
        <translation>--ids: nenhum rádio informado</translation>
    </message>
    <message>
        <source>--ids: &quot;%1&quot; is neither an address nor a range A-B</source>
        <translation>--ids: &quot;%1&quot; não é um endereço nem uma faixa A-B</translation>
    </message>
    <message>
        <source>--ids: &quot;%1&quot; is out of range 0..%2</source>
        <translation>--ids: &quot;%1&quot; está fora da faixa 0..%2</translation>
    </message>
    <message>
        <source>--ids: &quot;%1&quot; runs backwards</source>
        <translation>--ids: &quot;%1&quot; está em ordem decrescente</translation>
    </message>
    <message>
        <source>--ids: radio %1 is listed twice</source>
        <translation>--ids: o rádio %1 aparece duas vezes</translation>
    </message>
    <message>
        <source>from</source>
        <translation>de</translation>
    </message>
    <message>
        <source>to</source>
        <translation>para</translation>
    </message>
    <message>
        <source>heard at</source>
        <translation>ouvido com</translation>
    </message>
    <message>
        <source>link</source>
        <translation>enlace</translation>
    </message>
    <message>
        <source>no links heard
</source>
        <translation>nenhum enlace ouvido
</translation>
    </message>
    <message>
        <source>%1 of %2 radios answered</source>
        <translation>%1 de %2 rádios responderam</translation>
    </message>
    <message>
        <source>; did not answer: %1</source>
        <translation>; não responderam: %1</translation>
    </message>
    <message>
        <source>asking radio %1 (%2 of %3)</source>
        <translation>consultando o rádio %1 (%2 de %3)</translation>
    </message>
    <message>
        <source>radio %1 reported no hops
</source>
        <translation>o rádio %1 não informou saltos
</translation>
    </message>
    <message>
        <source>route to radio %1: %2
</source>
        <translation>rota até o rádio %1: %2
</translation>
    </message>
    <message>
        <source>Ask each listed radio for its ten neighbours (161), one at a time, and print who hears whom: from, to, the level heard, and whether the way back was heard too (two-way, one-way, or unknown when the other radio was not asked or did not answer); exits with 1 when any radio did not answer</source>
        <translation>Pede a cada rádio da lista os seus dez vizinhos (161), um de cada vez, e mostra quem ouve quem: de, para, o nível ouvido e se a volta também foi ouvida (bidirecional, unidirecional, ou desconhecido quando o outro rádio não foi consultado ou não respondeu); sai com 1 quando algum rádio não respondeu</translation>
    </message>
    <message>
        <source>Radios to ask, e.g. 0-20,31</source>
        <translation>Rádios a consultar, ex.: 0-20,31</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>give at most one of --json and --dot</source>
        <translation>informe no máximo um de --json e --dot</translation>
    </message>
    <message>
        <source>A Graphviz graph (dot -Tsvg draws it): one-way links dashed, unknown ones dotted, radios that did not answer grey</source>
        <translation>Um grafo Graphviz (dot -Tsvg o desenha): enlaces unidirecionais tracejados, desconhecidos pontilhados, rádios que não responderam em cinza</translation>
    </message>
    <message>
        <source>Print the route to --id as the radio reports it (210): the hops&apos; addresses in order</source>
        <translation>Mostra a rota até --id como o rádio a informa (210): os endereços dos saltos em ordem</translation>
    </message>
    <message>
        <source>%1 of %2 radios did not answer</source>
        <translation>%1 de %2 rádios não responderam</translation>
    </message>
    <message>
        <source>radio %1 answered command %2 instead of a trace</source>
        <translation>o rádio %1 respondeu ao comando %2 em vez do trace</translation>
    </message>
    <message>
        <source>No serial ports found.
</source>
        <translation>Nenhuma porta serial encontrada.
</translation>
    </message>
    <message>
        <source>by-id:</source>
        <translation>by-id:</translation>
    </message>
    <message>
        <source>description:</source>
        <translation>descrição:</translation>
    </message>
    <message>
        <source>manufacturer:</source>
        <translation>fabricante:</translation>
    </message>
    <message>
        <source>serial number:</source>
        <translation>número de série:</translation>
    </message>
    <message>
        <source>USB id:</source>
        <translation>id USB:</translation>
    </message>
    <message>
        <source>List the serial ports: device, by-id name, description, maker, serial number, USB vendor:product</source>
        <translation>Lista as portas seriais: dispositivo, nome by-id, descrição, fabricante, número de série, USB fabricante:produto</translation>
    </message>
    <message>
        <source>%1 of %2 records, %3, %4</source>
        <translation>%1 de %2 registros, %3, %4</translation>
    </message>
    <message>
        <source>  file: %1 bytes in %2 s, %3
</source>
        <translation>  arquivo: %1 bytes em %2 s, %3
</translation>
    </message>
    <message>
        <source>  link: %1 bytes in %2 s, %3
</source>
        <translation>  enlace: %1 bytes em %2 s, %3
</translation>
    </message>
    <message>
        <source>  acknowledgement: %1
</source>
        <translation>  ack: %1
</translation>
    </message>
    <message>
        <source>Interrupted after %1 of %2 records (%3, %4) to radio %5 over %6; the link is closed. A new run starts again from the first record.
</source>
        <translation>Interrompido após %1 de %2 registros (%3, %4) no rádio %5 por %6; o enlace foi fechado. Uma nova execução recomeça do primeiro registro.
</translation>
    </message>
    <message>
        <source>Programming %1 into radio %2 over %3
</source>
        <translation>Gravando %1 no rádio %2 por %3
</translation>
    </message>
    <message>
        <source>Program a radio&apos;s flash from a plain Intel HEX build or an encrypted firmware file, record by record, with the window&apos;s programmer (same frames, retries and acknowledgement checks). --timeout is the acknowledgement time-out. Exit 0 programmed, 1 the programmer gave up or Ctrl+C stopped the run, 2 the file failed its checks (nothing sent), 3 the link could not be opened or broke.</source>
        <translation>Grava a flash de um rádio a partir de um Intel HEX sem criptografia ou de um arquivo de firmware criptografado, registro a registro, com o programador da janela (mesmos quadros, repetições e verificações de ack). --timeout é o time-out do ack. Saída 0 gravado, 1 o programador desistiu ou Ctrl+C interrompeu a gravação, 2 o arquivo não passou nas verificações (nada enviado), 3 o enlace não abriu ou caiu.</translation>
    </message>
    <message>
        <source>Plain Intel HEX build or encrypted firmware file (.zvx)</source>
        <translation>Intel HEX sem criptografia ou arquivo de firmware criptografado (.zvx)</translation>
    </message>
    <message>
        <source>Let every acknowledgement wait for the serial link&apos;s 40 ms of silence (default: the window&apos;s &quot;Ack rápido&quot; setting)</source>
        <translation>Cada ack espera os 40 ms de silêncio do enlace serial (padrão: a opção &quot;Ack rápido&quot; da janela)</translation>
    </message>
    <message>
        <source>Program the co-processor (FW_CP: command 135 instead of 235)</source>
        <translation>Grava o coprocessador (FW_CP: comando 135 em vez de 235)</translation>
    </message>
    <message>
        <source>Send the first record without pinging the radio first (default: a radio that does not answer the ping is given up on before anything is programmed)</source>
        <translation>Envia o primeiro registro sem pingar o rádio antes (padrão: um rádio que não responde ao ping é abandonado antes de qualquer gravação)</translation>
    </message>
    <message>
        <source>no answer from radio %1</source>
        <translation>sem resposta do rádio %1</translation>
    </message>
    <message>
        <source>last acknowledgement: </source>
        <translation>último ack: </translation>
    </message>
    <message>
        <source>1 retry</source>
        <translation>1 repetição</translation>
    </message>
    <message>
        <source>%1 retries</source>
        <translation>%1 repetições</translation>
    </message>
    <message>
        <source>] %1%  %2/%3 records  %4</source>
        <translation>] %1%  %2/%3 registros  %4</translation>
    </message>
    <message>
        <source>  elapsed </source>
        <translation>  decorrido </translation>
    </message>
    <message>
        <source>  ETA </source>
        <translation>  restante </translation>
    </message>
    <message>
        <source>no reply from radio %1 within %2 ms</source>
        <translation>sem resposta do rádio %1 em %2 ms</translation>
    </message>
    <message>
        <source>Read the radio&apos;s configuration (LOCAL READ, or REMOTE READ with --remote) and print it as &quot;field: value&quot; lines, or with --json as a configuration file (format 1)</source>
        <translation>Lê a configuração do rádio (LOCAL READ, ou REMOTE READ com --remote) e a mostra em linhas &quot;campo: valor&quot;, ou com --json como arquivo de configuração (formato 1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a hexadecimal byte</source>
        <translation>&quot;%1&quot; não é um byte hexadecimal</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has an odd number of hexadecimal digits</source>
        <translation>&quot;%1&quot; tem um número ímpar de dígitos hexadecimais</translation>
    </message>
    <message>
        <source>no request bytes given</source>
        <translation>nenhum byte de requisição informado</translation>
    </message>
    <message>
        <source>%1 request bytes do not fit one frame of %2 bytes</source>
        <translation>%1 bytes de requisição não cabem em um quadro de %2 bytes</translation>
    </message>
    <message>
        <source>Send one request (hexadecimal bytes after the target, e.g. E2 00 00 00) in a command frame and print the decoded reply as the window&apos;s terminal pane does, column header on; exits with 1 when no reply comes within --timeout</source>
        <translation>Envia uma requisição (bytes hexadecimais após o destino, ex.: E2 00 00 00) em um quadro de comando e mostra a resposta decodificada como o terminal da janela, com o cabeçalho de colunas ligado; sai com 1 quando nenhuma resposta chega dentro de --timeout</translation>
    </message>
    <message>
        <source>Request bytes in hexadecimal, command byte first</source>
        <translation>Bytes da requisição em hexadecimal, o byte de comando primeiro</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Exibição</translation>
    </message>
    <message>
        <source>give at most one of --hex, --dec and --text</source>
        <translation>informe no máximo um de --hex, --dec e --text</translation>
    </message>
    <message>
        <source>Numbers in hexadecimal (where the column header does not choose)</source>
        <translation>Números em hexadecimal (onde o cabeçalho de colunas não define)</translation>
    </message>
    <message>
        <source>Numbers in decimal (the default)</source>
        <translation>Números em decimal (o padrão)</translation>
    </message>
    <message>
        <source>The reply as text instead of numbers</source>
        <translation>A resposta como texto em vez de números</translation>
    </message>
    <message>
        <source>No column header or field decoding: the raw bytes only, in the base --hex/--dec give</source>
        <translation>Sem cabeçalho de colunas nem decodificação de campos: só os bytes brutos, na base que --hex/--dec indicam</translation>
    </message>
    <message>
        <source>Station stopped: %1 passed, %2 failed, %3 skipped</source>
        <translation>Estação parada: %1 aprovadas, %2 reprovadas, %3 puladas</translation>
    </message>
    <message>
        <source>, %1 stopped between steps</source>
        <translation>, %1 paradas entre etapas</translation>
    </message>
    <message>
        <source>(before any step)</source>
        <translation>(antes de qualquer etapa)</translation>
    </message>
    <message>
        <source>%1: %2 records

</source>
        <translation>%1: %2 registros

</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>Failing step</source>
        <translation>Etapa com falha</translation>
    </message>
    <message>
        <source>First-pass yield: %1 (%2 of %3 units passed at their first run)
</source>
        <translation>Rendimento de primeira passagem: %1 (%2 de %3 unidades aprovadas na primeira execução)
</translation>
    </message>
    <message>
        <source>%1 line(s) could not be read and were left out
</source>
        <translation>%1 linha(s) não puderam ser lidas e foram ignoradas
</translation>
    </message>
    <message>
        <source>Production station: watch a folder of serial device links and take every unit that appears through the recipe (program, configure, verify, rf_check, production_number), several at once; one line per unit in the production log. Ctrl+C lets running units finish their current step, then stops.</source>
        <translation>Estação de produção: observa uma pasta de links de portas seriais e passa cada unidade que aparece pela receita (program, configure, verify, rf_check, production_number), várias ao mesmo tempo; uma linha por unidade no log de produção. Ctrl+C deixa as unidades em andamento terminarem a etapa atual e então para.</translation>
    </message>
    <message>
        <source>Recipe file (JSON, format 1)</source>
        <translation>Arquivo de receita (JSON, formato 1)</translation>
    </message>
    <message>
        <source>Folder of device links to watch</source>
        <translation>Pasta de links de dispositivos a observar</translation>
    </message>
    <message>
        <source>Units taken through the recipe at once</source>
        <translation>Unidades passadas pela receita ao mesmo tempo</translation>
    </message>
    <message>
        <source>Production log (JSON lines, appended)</source>
        <translation>Log de produção (linhas JSON, acrescentadas)</translation>
    </message>
    <message>
        <source>A CSV twin of the production log</source>
        <translation>Uma cópia em CSV do log de produção</translation>
    </message>
    <message>
        <source>Counters&apos; state file (default: the log&apos;s name with .state added)</source>
        <translation>Arquivo de estado dos contadores (padrão: o nome do log com .state no fim)</translation>
    </message>
    <message>
        <source>Stop after the first unit ended (units skipped as passed do not count)</source>
        <translation>Para depois que a primeira unidade terminar (unidades puladas por já aprovadas não contam)</translation>
    </message>
    <message>
        <source>Take units whose ID already passed (per the log) again</source>
        <translation>Processa de novo unidades cujo ID já foi aprovado (segundo o log)</translation>
    </message>
    <message>
        <source>Counts of a production log: units per result and per failing step, first-pass yield.</source>
        <translation>Contagens de um log de produção: unidades por resultado e por etapa com falha, rendimento de primeira passagem.</translation>
    </message>
    <message>
        <source>Production log</source>
        <translation>Log de produção</translation>
    </message>
    <message>
        <source>opening</source>
        <translation>abrindo</translation>
    </message>
    <message>
        <source>identifying</source>
        <translation>identificando</translation>
    </message>
    <message>
        <source>running</source>
        <translation>executando</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>APROVADA</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>parada</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>REPROVADA</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>pulada</translation>
    </message>
    <message>
        <source> at %1: %2</source>
        <translation> em %1: %2</translation>
    </message>
    <message>
        <source>  address %1</source>
        <translation>  endereço %1</translation>
    </message>
    <message>
        <source>  number %1</source>
        <translation>  número %1</translation>
    </message>
    <message>
        <source>Nothing to change: radio %1 already holds every field of the file.
</source>
        <translation>Nada a alterar: o rádio %1 já tem todos os campos do arquivo.
</translation>
    </message>
    <message>
        <source>%1: %2 sent; the radio does not report it
</source>
        <translation>%1: %2 enviado; o rádio não informa este campo
</translation>
    </message>
    <message>
        <source>%1: not compared; the radio does not report it now
</source>
        <translation>%1: não comparado; o rádio não informa este campo agora
</translation>
    </message>
    <message>
        <source>Written to radio %1 and read back: every field of the file holds.
</source>
        <translation>Gravado no rádio %1 e lido de volta: todos os campos do arquivo conferem.
</translation>
    </message>
    <message>
        <source>Write a configuration file (from read-config --json; fields may be left out) to the radio: reads the radio, changes only the fields the file gives, writes, reads back; exits with 0 only when the read-back holds every field of the file. Fields the write cannot set must equal the radio&apos;s.</source>
        <translation>Grava um arquivo de configuração (do read-config --json; campos podem ser omitidos) no rádio: lê o rádio, altera só os campos que o arquivo traz, grava, lê de volta; sai com 0 só quando a leitura de verificação confere todos os campos do arquivo. Campos que a gravação não consegue definir devem ser iguais aos do rádio.</translation>
    </message>
    <message>
        <source>Read (before and after) with REMOTE READ (212) instead of LOCAL READ (226)</source>
        <translation>Ler (antes e depois) com REMOTE READ (212) em vez de LOCAL READ (226)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Subcommands</source>
        <translation>Subcomandos</translation>
    </message>
</context>
</TS>
