<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Application</name>
    <message>
        <source>ORV animator: редактор и проигрыватель лазерных шоу</source>
        <translation>ORV animator: editor and player for laser shows</translation>
    </message>
    <message>
        <source>язык окна: ru или en</source>
        <translation>interface language: ru or en</translation>
    </message>
    <message>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>фильм (.alz или .ild), открываемый при запуске</source>
        <translation>show (.alz or .ild) to open at start</translation>
    </message>
    <message>
        <source>[ФАЙЛ]</source>
        <translation>[FILE]</translation>
    </message>
    <message>
        <source>orv-animator: --lang принимает ru или en
</source>
        <translation>orv-animator: --lang takes ru or en
</translation>
    </message>
    <message>
        <source>orv-animator: можно открыть только один файл
</source>
        <translation>orv-animator: only one file can be opened
</translation>
    </message>
</context>
<context>
    <name>AudioFile</name>
    <message>
        <source>Не удалось прочитать звуковой файл «%1»: %2</source>
        <translation>Cannot read the sound file “%1”: %2</translation>
    </message>
    <message>
        <source>файла нет</source>
        <translation>there is no such file</translation>
    </message>
    <message>
        <source>это не WAV, AIFF, FLAC, Ogg Vorbis, Opus или MP3 (%1); другие форматы (AAC, M4A, WMA…) сначала преобразуйте в WAV или FLAC</source>
        <translation>it is not WAV, AIFF, FLAC, Ogg Vorbis, Opus or MP3 (%1); convert other formats (AAC, M4A, WMA…) to WAV or FLAC first</translation>
    </message>
    <message>
        <source>в нём нет ни одного канала</source>
        <translation>it has no channel</translation>
    </message>
    <message>
        <source>он длиннее четырёх часов</source>
        <translation>it is longer than four hours</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>there is not enough memory</translation>
    </message>
    <message>
        <source>в нём нет звука</source>
        <translation>it holds no sound</translation>
    </message>
    <message>
        <source>модуль чтения звука другой версии</source>
        <translation>the sound reading module is of another version</translation>
    </message>
</context>
<context>
    <name>BeatDetection</name>
    <message>
        <source>Нет звука, в котором искать удары</source>
        <translation>There is no sound to find beats in</translation>
    </message>
    <message>
        <source>Метод поиска ударов «%1» не известен</source>
        <translation>The beat detection method “%1” is unknown</translation>
    </message>
    <message>
        <source>Модуль поиска ударов другой версии</source>
        <translation>The beat detection module is of another version</translation>
    </message>
</context>
<context>
    <name>ControlMap</name>
    <message>
        <source>MIDI %1, нота %2</source>
        <translation>MIDI %1, note %2</translation>
    </message>
    <message>
        <source>MIDI %1, регулятор %2</source>
        <translation>MIDI %1, control %2</translation>
    </message>
    <message>
        <source>DMX %1, канал %2</source>
        <translation>DMX %1, channel %2</translation>
    </message>
    <message>
        <source>Команда %1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>Переключатель %1</source>
        <translation>Switch %1</translation>
    </message>
    <message>
        <source>Регулятор %1 (%2 .. %3)</source>
        <translation>Control %1 (%2 .. %3)</translation>
    </message>
    <message>
        <source>Кнопка пульта %1 / %2</source>
        <translation>Cue pad %1 / %2</translation>
    </message>
    <message>
        <source>Файл не является картой управления</source>
        <translation>The file is not a control map</translation>
    </message>
    <message>
        <source>Неизвестная версия карты управления</source>
        <translation>Unknown control map version</translation>
    </message>
    <message>
        <source>Слишком много назначений</source>
        <translation>Too many mappings</translation>
    </message>
    <message>
        <source>Назначение %1: неизвестный вход</source>
        <translation>Mapping %1: unknown input</translation>
    </message>
    <message>
        <source>Назначение %1: неизвестная цель</source>
        <translation>Mapping %1: unknown target</translation>
    </message>
    <message>
        <source>Назначение %1: вход уже назначен</source>
        <translation>Mapping %1: the input is mapped already</translation>
    </message>
</context>
<context>
    <name>CueGrid</name>
    <message>
        <source>В кнопку загружается файл фильма (.alz, .ild), кадра (.ilz) или эффекта (.fls): %1</source>
        <translation>A button takes a show file (.alz, .ild), a frame file (.ilz) or an effect file (.fls): %1</translation>
    </message>
    <message>
        <source>Загрузить файл в кнопку</source>
        <translation>Load a file into the button</translation>
    </message>
    <message>
        <source>Загрузить эффект в кнопку</source>
        <translation>Load the effect into the button</translation>
    </message>
    <message>
        <source>Очистить кнопку</source>
        <translation>Clear the button</translation>
    </message>
    <message>
        <source>Файл пульта %1 не прочитан: %2</source>
        <translation>The cue grid file %1 was not read: %2</translation>
    </message>
    <message>
        <source>Открыть файл пульта</source>
        <translation>Open a cue grid file</translation>
    </message>
    <message>
        <source>Эффект</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>Неверный адрес: %1</source>
        <translation>Not an address: %1</translation>
    </message>
    <message>
        <source>Порт %1 занят или недоступен: %2</source>
        <translation>Port %1 is taken or not available: %2</translation>
    </message>
    <message>
        <source>Режим кнопки</source>
        <translation>Button mode</translation>
    </message>
    <message>
        <source>Файл пульта слишком велик</source>
        <translation>The cue grid file is too large</translation>
    </message>
    <message>
        <source>Это не файл пульта: %1</source>
        <translation>This is not a cue grid file: %1</translation>
    </message>
    <message>
        <source>Это не файл пульта</source>
        <translation>This is not a cue grid file</translation>
    </message>
    <message>
        <source>Файл пульта без версии</source>
        <translation>The cue grid file has no version</translation>
    </message>
    <message>
        <source>Файл пульта версии %1 записан более новой программой (эта читает версию %2)</source>
        <translation>The cue grid file of version %1 was written by a newer program (this one reads version %2)</translation>
    </message>
    <message>
        <source>В файле пульта страница вне пульта (есть страницы 1 .. %1)</source>
        <translation>The cue grid file names a page outside the grid (pages are 1 .. %1)</translation>
    </message>
    <message>
        <source>В файле пульта кнопка вне страницы %1 (есть кнопки 1 .. %2)</source>
        <translation>The cue grid file names a button outside page %1 (buttons are 1 .. %2)</translation>
    </message>
    <message>
        <source>В файле пульта неверная кнопка %1 на странице %2</source>
        <translation>The cue grid file holds a bad button %1 on page %2</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>DmxFixture</name>
    <message>
        <source>Яркость</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>Затемнение</source>
        <translation>Blackout</translation>
    </message>
    <message>
        <source>Страница пульта</source>
        <translation>Cue page</translation>
    </message>
    <message>
        <source>Кнопка пульта</source>
        <translation>Cue pad</translation>
    </message>
    <message>
        <source>Скорость вращения</source>
        <translation>Rotation speed</translation>
    </message>
    <message>
        <source>Движение: уровень X</source>
        <translation>Move: level X</translation>
    </message>
    <message>
        <source>Движение: уровень Y</source>
        <translation>Move: level Y</translation>
    </message>
    <message>
        <source>Движение: скорость X</source>
        <translation>Move: speed X</translation>
    </message>
    <message>
        <source>Движение: скорость Y</source>
        <translation>Move: speed Y</translation>
    </message>
    <message>
        <source>Размер: уровень X</source>
        <translation>Size: level X</translation>
    </message>
    <message>
        <source>Размер: уровень Y</source>
        <translation>Size: level Y</translation>
    </message>
    <message>
        <source>Луч: положение X</source>
        <translation>Beam: position X</translation>
    </message>
    <message>
        <source>Луч: положение Y</source>
        <translation>Beam: position Y</translation>
    </message>
    <message>
        <source>Луч: размер X</source>
        <translation>Beam: size X</translation>
    </message>
    <message>
        <source>Луч: размер Y</source>
        <translation>Beam: size Y</translation>
    </message>
    <message>
        <source>Луч: поворот</source>
        <translation>Beam: rotation</translation>
    </message>
    <message>
        <source>Скорость показа</source>
        <translation>Playback speed</translation>
    </message>
</context>
<context>
    <name>DmxReceiver</name>
    <message>
        <source>Неверный адрес %1:%2</source>
        <translation>Wrong address %1:%2</translation>
    </message>
    <message>
        <source>Порт %1:%2 занят или недоступен: %3</source>
        <translation>Port %1:%2 is taken or not available: %3</translation>
    </message>
</context>
<context>
    <name>DxfImport</name>
    <message>
        <source>%1: файл больше 256 МБ</source>
        <translation>%1: the file is larger than 256 MB</translation>
    </message>
    <message>
        <source>%1: это не DXF (нет ни одной секции)</source>
        <translation>%1: not a DXF file (it has no section)</translation>
    </message>
    <message>
        <source>%1: libdxflib не читает файл</source>
        <translation>%1: libdxflib cannot read the file</translation>
    </message>
    <message>
        <source>%1: больше %2 объектов, столько не уместить в кадр</source>
        <translation>%1: more than %2 entities, more than a frame can hold</translation>
    </message>
    <message>
        <source>%1: объявлено больше %2 элементов (%3)</source>
        <translation>%1: more than %2 elements announced (%3)</translation>
    </message>
</context>
<context>
    <name>EtherDreamDriver</name>
    <message>
        <source>кнопка аварийной остановки</source>
        <translation>the emergency stop button</translation>
    </message>
    <message>
        <source>перегрев</source>
        <translation>overheating</translation>
    </message>
    <message>
        <source>обрыв сети</source>
        <translation>network loss</translation>
    </message>
    <message>
        <source>команда</source>
        <translation>a command</translation>
    </message>
    <message>
        <source>Связь с ЦАП потеряна: %1</source>
        <translation>Link to the DAC lost: %1</translation>
    </message>
    <message>
        <source>ЦАП ответил не по протоколу</source>
        <translation>The DAC answered outside the protocol</translation>
    </message>
    <message>
        <source>Нет связи с ЦАП %1: %2</source>
        <translation>No link to the DAC %1: %2</translation>
    </message>
    <message>
        <source>ЦАП в аварийной остановке (%1)</source>
        <translation>The DAC is in emergency stop (%1)</translation>
    </message>
    <message>
        <source>ЦАП не готов к выводу</source>
        <translation>The DAC is not ready for output</translation>
    </message>
    <message>
        <source>Связь с ЦАП закрыта</source>
        <translation>Link to the DAC closed</translation>
    </message>
    <message>
        <source>Аварийная остановка ЦАП (%1)</source>
        <translation>DAC emergency stop (%1)</translation>
    </message>
    <message>
        <source>Буфер ЦАП опустел: вывод остановлен</source>
        <translation>The DAC buffer ran dry: output stopped</translation>
    </message>
    <message>
        <source>ЦАП не принимает точки</source>
        <translation>The DAC takes no points</translation>
    </message>
    <message>
        <source>буфер ЦАП %1 из %2, NAK: %3</source>
        <translation>DAC buffer %1 of %2, NAK: %3</translation>
    </message>
</context>
<context>
    <name>FontLibrary</name>
    <message>
        <source>%1: не шрифт ILDA</source>
        <translation>%1: not an ILDA font</translation>
    </message>
    <message>
        <source>нет шрифта «%1»</source>
        <translation>no font “%1”</translation>
    </message>
</context>
<context>
    <name>HeliosDriver</name>
    <message>
        <source>Связь с ЦАП Helios потеряна: %1</source>
        <translation>Lost the link to the Helios DAC: %1</translation>
    </message>
    <message>
        <source>ЦАП Helios не ответил на запрос версии</source>
        <translation>The Helios DAC did not answer the version request</translation>
    </message>
    <message>
        <source>ЦАП Helios не принимает кадры</source>
        <translation>The Helios DAC takes no frames</translation>
    </message>
    <message>
        <source>ЦАП Helios не открыт</source>
        <translation>The Helios DAC is not open</translation>
    </message>
    <message>
        <source>ЦАП Helios: кадр не собран</source>
        <translation>Helios DAC: the frame could not be made</translation>
    </message>
    <message>
        <source>кадров: %1, прошивка %2</source>
        <translation>frames: %1, firmware %2</translation>
    </message>
</context>
<context>
    <name>HersheyFont</name>
    <message>
        <source>строка %1: нет числа пар координат</source>
        <translation>line %1: no count of coordinate pairs</translation>
    </message>
    <message>
        <source>строка %1: запись не читается</source>
        <translation>line %1: the record cannot be read</translation>
    </message>
    <message>
        <source>в файле нет ни одного знака</source>
        <translation>the file holds no glyph</translation>
    </message>
</context>
<context>
    <name>IdnDriver</name>
    <message>
        <source>Нет сокета UDP</source>
        <translation>No UDP socket</translation>
    </message>
    <message>
        <source>Канал закрыт</source>
        <translation>Channel closed</translation>
    </message>
    <message>
        <source>Ошибка отправки: %1</source>
        <translation>Send error: %1</translation>
    </message>
</context>
<context>
    <name>IldaReader</name>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>в байте 0 нет подписи «ILDA», с которой начинается файл ILDA</source>
        <translation>no “ILDA” signature at byte 0, where an ILDA file begins</translation>
    </message>
    <message>
        <source>раздел %1 в байте %2: заголовок обрывается (нужно 32 байта, осталось %3)</source>
        <translation>section %1 at byte %2: its header is cut short (32 bytes needed, %3 left)</translation>
    </message>
    <message>
        <source>раздел %1 в байте %2 (формат %3): %4 записей требуют %5 байт, осталось %6</source>
        <translation>section %1 at byte %2 (format %3): %4 records need %5 bytes, %6 left</translation>
    </message>
    <message>
        <source>в файле нет ни одного кадра (разделов: %1, до байта %2)</source>
        <translation>the file holds no frame (sections: %1, up to byte %2)</translation>
    </message>
</context>
<context>
    <name>ImageTracing</name>
    <message>
        <source>пустое изображение</source>
        <translation>an empty picture</translation>
    </message>
    <message>
        <source>potrace не смог обвести изображение</source>
        <translation>potrace could not trace the picture</translation>
    </message>
    <message>
        <source>%1: %2 × %3 точек, больше %4 миллионов</source>
        <translation>%1: %2 × %3 pixels, more than %4 million</translation>
    </message>
    <message>
        <source>%1: не изображение (%2)</source>
        <translation>%1: not a picture (%2)</translation>
    </message>
</context>
<context>
    <name>JackDriver</name>
    <message>
        <source>Сервер JACK не запущен</source>
        <translation>The JACK server is not running</translation>
    </message>
    <message>
        <source>JACK не даёт порт %1</source>
        <translation>JACK gives no port %1</translation>
    </message>
    <message>
        <source>JACK не запускает клиента</source>
        <translation>JACK does not start the client</translation>
    </message>
    <message>
        <source>Не удалось подключить %1 к %2</source>
        <translation>Could not connect %1 to %2</translation>
    </message>
    <message>
        <source>Сервер JACK остановлен</source>
        <translation>The JACK server stopped</translation>
    </message>
    <message>
        <source>%1 точек в секунду, пропуски: %2 точек</source>
        <translation>%1 points a second, dropouts: %2 points</translation>
    </message>
</context>
<context>
    <name>LaserCubeDriver</name>
    <message>
        <source>Связь с LaserCube потеряна: нет ответа %1 с</source>
        <translation>Lost the link to the LaserCube: no answer for %1 s</translation>
    </message>
    <message>
        <source>Не открыть сокет UDP для LaserCube</source>
        <translation>Cannot open a UDP socket for the LaserCube</translation>
    </message>
    <message>
        <source>LaserCube не отвечает</source>
        <translation>The LaserCube does not answer</translation>
    </message>
    <message>
        <source>LaserCube не открыт</source>
        <translation>The LaserCube is not open</translation>
    </message>
    <message>
        <source>Связь с LaserCube потеряна: %1</source>
        <translation>Lost the link to the LaserCube: %1</translation>
    </message>
    <message>
        <source>в буфере ≈ %1 из %2, ответов: %3</source>
        <translation>in the buffer ≈ %1 of %2, replies: %3</translation>
    </message>
</context>
<context>
    <name>LaserDockDriver</name>
    <message>
        <source>Связь с LaserDock потеряна: %1</source>
        <translation>Lost the link to the LaserDock: %1</translation>
    </message>
    <message>
        <source>LaserDock ответил не на ту команду</source>
        <translation>The LaserDock answered another command</translation>
    </message>
    <message>
        <source>LaserDock не открыт</source>
        <translation>The LaserDock is not open</translation>
    </message>
    <message>
        <source>свободно в буфере: %1 из %2</source>
        <translation>free in the buffer: %1 of %2</translation>
    </message>
</context>
<context>
    <name>LaserOutputs</name>
    <message>
        <source>Устройство IDN больше не отвечает</source>
        <translation>The IDN device no longer answers</translation>
    </message>
</context>
<context>
    <name>MidiJackClient</name>
    <message>
        <source>Сервер JACK не отвечает</source>
        <translation>The JACK server does not answer</translation>
    </message>
    <message>
        <source>Порты MIDI JACK не открылись</source>
        <translation>The JACK MIDI ports did not open</translation>
    </message>
</context>
<context>
    <name>OrvTool</name>
    <message>
        <source>info: не указан файл</source>
        <translation>info: no file given</translation>
    </message>
    <message>
        <source>Справка: orv-tool --help
</source>
        <translation>Help: orv-tool --help
</translation>
    </message>
    <message>
        <source>кадр %1 из %2</source>
        <translation>frame %1 of %2</translation>
    </message>
    <message>
        <source>не указана команда</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>неизвестная команда %1</source>
        <translation>unknown command %1</translation>
    </message>
    <message>
        <source>Кадр %1</source>
        <translation>Frame %1</translation>
    </message>
    <message>
        <source>файл %1 не записан: %2</source>
        <translation>file %1 not written: %2</translation>
    </message>
    <message>
        <source>файл %1 не записан</source>
        <translation>file %1 not written</translation>
    </message>
    <message>
        <source>render: нужны два файла, ВХОД и ВЫХОД</source>
        <translation>render: needs two files, INPUT and OUTPUT</translation>
    </message>
    <message>
        <source>render: %1: выход должен быть .png, .svg или .gif</source>
        <translation>render: %1: output must be .png, .svg or .gif</translation>
    </message>
    <message>
        <source>render: --frame и --all вместе не бывают</source>
        <translation>render: --frame and --all cannot go together</translation>
    </message>
    <message>
        <source>render: .gif и так показывает весь фильм; --all для .png и .svg</source>
        <translation>render: a .gif shows the whole show anyway; --all is for .png and .svg</translation>
    </message>
    <message>
        <source>render: --frame принимает номер кадра от 1 до 1000</source>
        <translation>render: --frame takes a frame number from 1 to 1000</translation>
    </message>
    <message>
        <source>render: --size принимает от 8 до 8192 точек</source>
        <translation>render: --size takes 8 to 8192 pixels</translation>
    </message>
    <message>
        <source>render: --fps принимает от 1 до 100 кадров в секунду</source>
        <translation>render: --fps takes 1 to 100 frames a second</translation>
    </message>
    <message>
        <source>render: --fps только для .gif</source>
        <translation>render: --fps is for .gif only</translation>
    </message>
    <message>
        <source>в файле %1 нет кадра %2: кадров %3</source>
        <translation>file %1 has no frame %2: it has %3 frames</translation>
    </message>
    <message>
        <source>файл %1 уже есть; --force заменит его</source>
        <translation>file %1 exists; --force replaces it</translation>
    </message>
    <message>
        <source>Файл %1 имеет другой формат!</source>
        <translation>File %1 has another format!</translation>
    </message>
    <message>
        <source>Файл %1: неизвестный вид файла (ожидается .alz, .ilz или .ild)</source>
        <translation>File %1: unknown file type (.alz, .ilz or .ild expected)</translation>
    </message>
    <message>
        <source>файл длиннее 1000 кадров: прочитаны первые 1000</source>
        <translation>file longer than 1000 frames: the first 1000 read</translation>
    </message>
    <message>
        <source>convert: нужны два файла, ВХОД и ВЫХОД</source>
        <translation>convert: needs two files, INPUT and OUTPUT</translation>
    </message>
    <message>
        <source>convert: %1: выход должен быть .alz, .ilz или .ild</source>
        <translation>convert: %1: output must be .alz, .ilz or .ild</translation>
    </message>
    <message>
        <source>convert: --format принимает 0, 1, 4 или 5</source>
        <translation>convert: --format takes 0, 1, 4 or 5</translation>
    </message>
    <message>
        <source>convert: --format только для выхода .ild</source>
        <translation>convert: --format is for .ild output only</translation>
    </message>
    <message>
        <source>convert: --frame принимает номер кадра от 1 до 1000</source>
        <translation>convert: --frame takes a frame number from 1 to 1000</translation>
    </message>
    <message>
        <source>convert: --frame только для выхода .ilz</source>
        <translation>convert: --frame is for .ilz output only</translation>
    </message>
    <message>
        <source>внимание: цвета и гашение в файле .alz не сохраняются</source>
        <translation>warning: an .alz file keeps no colours and no blanking</translation>
    </message>
    <message>
        <source>палитра не из 1 … 256 цветов или пустая картинка</source>
        <translation>palette not of 1 … 256 colours, or an empty picture</translation>
    </message>
    <message>
        <source>кадр другого размера или вида</source>
        <translation>frame of another size or kind</translation>
    </message>
    <message>
        <source>ILDA, разные форматы</source>
        <translation>ILDA, mixed formats</translation>
    </message>
    <message>
        <source>ILDA, формат %1</source>
        <translation>ILDA, format %1</translation>
    </message>
    <message>
        <source>%1 (%2 раз, впервые в байте %3)</source>
        <translation>%1 (%2 times, first at byte %3)</translation>
    </message>
    <message>
        <source>кадров длиннее 2045 точек: %1, их точки прорежены</source>
        <translation>frames longer than 2045 points: %1, their points thinned out</translation>
    </message>
    <message>
        <source>Файл %1 имеет другой формат: %2</source>
        <translation>File %1 has another format: %2</translation>
    </message>
    <message>
        <source>потеря: файл хранит координаты с шагом 65 536 единиц, координаты %1 точек огрублены до него</source>
        <translation>loss: the file keeps coordinates in steps of 65,536 units, the coordinates of %1 points were coarsened to them</translation>
    </message>
    <message>
        <source>потеря: цвета и гашение в файле .ilz не сохраняются</source>
        <translation>loss: colours and blanking are not kept in an .ilz file</translation>
    </message>
    <message>
        <source>--strict: файл %1 не записан, потому что при переводе есть потери</source>
        <translation>--strict: %1 was not written because the conversion loses something</translation>
    </message>
    <message>
        <source>потеря: в файле больше 1000 кадров, кадры после 1000-го не прочитаны</source>
        <translation>loss: the file holds more than 1000 frames, the frames past the 1000th were not read</translation>
    </message>
    <message>
        <source>потеря: в файле больше 1000 кадров, %1 кадров после 1000-го не прочитаны</source>
        <translation>loss: the file holds more than 1000 frames, %1 frames past the 1000th were not read</translation>
    </message>
    <message>
        <source>потеря: кадр %1: %2 точек сокращены до %3</source>
        <translation>loss: frame %1: %2 points reduced to %3</translation>
    </message>
    <message>
        <source>, не уместились и отброшены штрихов: %1</source>
        <translation>, strokes that did not fit and were dropped: %1</translation>
    </message>
    <message>
        <source>потеря: координата Z отброшена (шоу двумерное)</source>
        <translation>loss: the Z coordinate was dropped (the show is 2D)</translation>
    </message>
    <message>
        <source>потеря: точек за краем картинки: %1, в файле ILDA они прижаты к краю</source>
        <translation>loss: points past the edge of the picture: %1, in the ILDA file they are held at the edge</translation>
    </message>
    <message>
        <source>потеря: цветов, которых нет в палитре файла: %1, они заменены ближайшими</source>
        <translation>loss: colours the file&apos;s palette lacks: %1, they were replaced by the nearest ones</translation>
    </message>
    <message>
        <source>Файл %1 стал короче, пока его читали: файл не прочитан</source>
        <translation>File %1 became shorter while it was being read: the file was not read</translation>
    </message>
    <message>
        <source>файл: %1</source>
        <translation>file: %1</translation>
    </message>
    <message>
        <source>формат: %1</source>
        <translation>format: %1</translation>
    </message>
    <message>
        <source>кадров: %1</source>
        <translation>frames: %1</translation>
    </message>
    <message>
        <source>точек в кадре: от %1 до %2, всего %3</source>
        <translation>points a frame: %1 to %2, %3 in all</translation>
    </message>
    <message>
        <source>X: от %1 до %2</source>
        <translation>X: %1 to %2</translation>
    </message>
    <message>
        <source>Y: от %1 до %2</source>
        <translation>Y: %1 to %2</translation>
    </message>
    <message>
        <source>цветов: %1</source>
        <translation>colours: %1</translation>
    </message>
    <message>
        <source>погашенных точек: %1</source>
        <translation>blanked points: %1</translation>
    </message>
    <message>
        <source>допущено: %1</source>
        <translation>tolerated: %1</translation>
    </message>
    <message>
        <source>test-pattern: нужен один файл ВЫХОД .ild</source>
        <translation>test-pattern: one OUTPUT .ild file is needed</translation>
    </message>
    <message>
        <source>test-pattern: --format принимает 0, 1, 4 или 5</source>
        <translation>test-pattern: --format takes 0, 1, 4 or 5</translation>
    </message>
    <message>
        <source>import: нужны два файла, ВХОД и ВЫХОД</source>
        <translation>import: needs two files, INPUT and OUTPUT</translation>
    </message>
    <message>
        <source>import: %1: выход должен быть .alz, .ilz или .ild</source>
        <translation>import: %1: output must be .alz, .ilz or .ild</translation>
    </message>
    <message>
        <source>import: --format принимает 0, 1, 4 или 5</source>
        <translation>import: --format takes 0, 1, 4 or 5</translation>
    </message>
    <message>
        <source>import: число вне допустимых пределов (см. orv-tool --help)</source>
        <translation>import: a number outside its limits (see orv-tool --help)</translation>
    </message>
    <message>
        <source>%1: %2 точек не помещаются в кадр: %3 линий упрощено, %4 самых мелких не вошли; в кадре %5 точек</source>
        <translation>%1: %2 points do not fit into a frame: %3 lines simplified, the %4 smallest left out; the frame has %5 points</translation>
    </message>
    <message>
        <source>convert: --profile sd пишет .ild формата 0 или 1, --rate от 1000 до 100000</source>
        <translation>convert: --profile sd writes .ild of format 0 or 1, --rate from 1000 to 100000</translation>
    </message>
    <message>
        <source>convert: %1: проигрыватели SD-карт читают имена 8.3 (до 8 букв и цифр, точка, до 3)</source>
        <translation>convert: %1: SD-card players read 8.3 names (up to 8 letters and digits, a dot, up to 3)</translation>
    </message>
    <message>
        <source>Использование: orv-tool КОМАНДА [ПАРАМЕТРЫ]

  info ФАЙЛ... [--json]
      формат, кадры, точки, границы X и Y, цвета, гашение и допущенные
      отклонения от формата ILDA
  convert ВХОД ВЫХОД [--format 0|1|4|5] [--frame N] [--force] [--strict]
      перевод между .alz, .ild и .ilz (кадр N, счёт с 1);
      --format: формат ILDA (5 по умолчанию или формат исходного файла .ild);
      каждая потеря при переводе называется в stderr, --strict делает
      любую потерю отказом (код 1, ничего не записано);
      --profile sd [--rate N]: для проигрывателей SD-карт (формат 0 или 1,
      стандартная палитра, кадры оптимизированы при N точек в секунду, имя 8.3)
  render ВХОД ВЫХОД [--frame N | --all] [--size PX] [--fps N] [--force]
      картинка, как её рисует имитация лазера: .png, .svg или .gif (весь
      фильм с его интервалом кадров); --all в .png или .svg: файл на кадр
  test-pattern ВЫХОД.ild [--format 0|1|4|5] [--force]
      тестовая картинка ILDA для настройки сканеров (12 000 или 30 000
      точек в секунду)
  import ВХОД ВЫХОД [--format N] [--tolerance N] [--threshold N] [--smoothing N]
         [--despeckle N] [--invert] [--font ID] [--size N] [--spacing N] [--align N] [--force]
      рисунок .svg или .dxf, картинка (обводится) или текст .txt в один кадр,
      линии в порядке наименьшего холостого хода

Код выхода: 0 готово, 1 файл отвергнут или не записан, 2 ошибка в команде.
</source>
        <translation>Usage: orv-tool COMMAND [OPTIONS]

  info FILE... [--json]
      format, frames, points, X and Y bounds, colours, blanking and the
      departures from the ILDA format that were tolerated
  convert INPUT OUTPUT [--format 0|1|4|5] [--frame N] [--force] [--strict]
      converts between .alz, .ild and .ilz (frame N, counted from 1);
      --format: the ILDA format (5 by default, or that of the input .ild);
      every loss of the conversion is named on stderr, --strict makes any
      loss a refusal (exit status 1, nothing written);
      --profile sd [--rate N]: for SD-card players (format 0 or 1, the
      standard palette, frames optimised at N points a second, an 8.3 name)
  render INPUT OUTPUT [--frame N | --all] [--size PX] [--fps N] [--force]
      a picture as the laser simulator draws it: .png, .svg or .gif (the
      whole show at its frame interval); --all to .png or .svg: a file a frame
  test-pattern OUTPUT.ild [--format 0|1|4|5] [--force]
      the ILDA test pattern for tuning scanners (12 000 or 30 000
      points a second)
  import INPUT OUTPUT [--format N] [--tolerance N] [--threshold N] [--smoothing N]
         [--despeckle N] [--invert] [--font ID] [--size N] [--spacing N] [--align N] [--force]
      an .svg or .dxf drawing, a picture (traced) or a .txt text into one frame,
      its lines in the order of least blanked travel

Exit status: 0 done, 1 a file refused or not written, 2 a usage error.
</translation>
    </message>
</context>
<context>
    <name>OwnModule</name>
    <message>
        <source>Модуль %1 не найден рядом с программой</source>
        <translation>The module %1 is not found beside the program</translation>
    </message>
    <message>
        <source>Модуль %1 не открывается: %2</source>
        <translation>The module %1 does not open: %2</translation>
    </message>
    <message>
        <source>В модуле %1 нет входа %2</source>
        <translation>The module %1 has no entry %2</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>Не удалось открыть файл %1: %2</source>
        <translation>Could not open file %1: %2</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл %1: %2</source>
        <translation>Could not read file %1: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Could not write file %1: %2</translation>
    </message>
    <message>
        <source>это канал (FIFO), а не файл</source>
        <translation>it is a pipe (FIFO), not a file</translation>
    </message>
    <message>
        <source>это устройство, а не файл</source>
        <translation>it is a device, not a file</translation>
    </message>
    <message>
        <source>это сокет, а не файл</source>
        <translation>it is a socket, not a file</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>; ничего не записано</source>
        <translation>; nothing written</translation>
    </message>
</context>
<context>
    <name>ShowClock</name>
    <message>
        <source>Сервер JACK не запущен</source>
        <translation>The JACK server is not running</translation>
    </message>
    <message>
        <source>Песня записана с частотой %1 Гц, сервер JACK работает на %2 Гц: песня пересчитана на частоту сервера</source>
        <translation>The song is recorded at %1 Hz and the JACK server runs at %2 Hz: the song was resampled to the server&apos;s rate</translation>
    </message>
    <message>
        <source>JACK не даёт порт для звука</source>
        <translation>JACK gives no port for the sound</translation>
    </message>
    <message>
        <source>JACK не запускает клиента</source>
        <translation>JACK does not start the client</translation>
    </message>
    <message>
        <source>JACK не даёт порт для тайм-кода</source>
        <translation>JACK gives no port for the timecode</translation>
    </message>
    <message>
        <source>Не удалось подключить %1 к входу тайм-кода</source>
        <translation>Could not connect %1 to the timecode input</translation>
    </message>
    <message>
        <source>%1: показ идёт без звука по системным часам</source>
        <translation>%1: the show plays silently from the system clock</translation>
    </message>
    <message>
        <source>системные часы</source>
        <translation>system clock</translation>
    </message>
</context>
<context>
    <name>ShowProject</name>
    <message>
        <source>Песня не найдена: %1. Таймлайн открыт; укажите песню заново.</source>
        <translation>The song was not found: %1. The timeline is open; name the song again.</translation>
    </message>
    <message>
        <source>Не записать файл %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>неверное значение «%1»</source>
        <translation>a wrong value of “%1”</translation>
    </message>
    <message>
        <source>клип кончается позже 24 часов</source>
        <translation>a clip ends later than 24 hours</translation>
    </message>
    <message>
        <source>слишком много отметок долей</source>
        <translation>too many beat markers</translation>
    </message>
    <message>
        <source>неверная отметка доли</source>
        <translation>a wrong beat marker</translation>
    </message>
    <message>
        <source>неверная сетка долей</source>
        <translation>a wrong beat grid</translation>
    </message>
    <message>
        <source>слишком много дорожек</source>
        <translation>too many tracks</translation>
    </message>
    <message>
        <source>слишком много клипов на дорожке</source>
        <translation>too many clips on a track</translation>
    </message>
    <message>
        <source>клипы дорожки перекрываются</source>
        <translation>clips of a track overlap</translation>
    </message>
    <message>
        <source>слишком много дорожек эффектов</source>
        <translation>too many effect lanes</translation>
    </message>
    <message>
        <source>неизвестная дорожка эффекта «%1»</source>
        <translation>an unknown effect lane “%1”</translation>
    </message>
    <message>
        <source>слишком много ключей</source>
        <translation>too many keys</translation>
    </message>
    <message>
        <source>неверный ключ эффекта «%1»</source>
        <translation>a wrong key of the effect lane “%1”</translation>
    </message>
    <message>
        <source>Файл проекта больше 64 МБ</source>
        <translation>The project file is larger than 64 MB</translation>
    </message>
    <message>
        <source>Это не файл проекта: %1</source>
        <translation>This is not a project file: %1</translation>
    </message>
    <message>
        <source>нет объекта</source>
        <translation>no object</translation>
    </message>
    <message>
        <source>Это не файл проекта: нет поля «format»: «%1»</source>
        <translation>This is not a project file: no field “format”: “%1”</translation>
    </message>
    <message>
        <source>Файл проекта без номера версии</source>
        <translation>The project file has no version number</translation>
    </message>
    <message>
        <source>Файл проекта версии %1 сделан более новой программой; эта читает версии до %2. Обновите программу.</source>
        <translation>The project file of version %1 was made by a newer program; this one reads versions up to %2. Update the program.</translation>
    </message>
    <message>
        <source>Файл проекта испорчен: %1</source>
        <translation>The project file is damaged: %1</translation>
    </message>
    <message>
        <source>Не открыть файл проекта %1: %2</source>
        <translation>Cannot open the project file %1: %2</translation>
    </message>
    <message>
        <source>Не записать файл проекта %1: %2</source>
        <translation>Cannot write the project file %1: %2</translation>
    </message>
    <message>
        <source>Частота кадров должна быть от 1 до 120 в секунду</source>
        <translation>The frame rate must be 1 to 120 a second</translation>
    </message>
    <message>
        <source>Формат ILDA должен быть 0, 1, 4 или 5</source>
        <translation>The ILDA format must be 0, 1, 4 or 5</translation>
    </message>
    <message>
        <source>Таймлайн пуст: нечего выводить</source>
        <translation>The timeline is empty: nothing to export</translation>
    </message>
    <message>
        <source>Слишком много кадров для файла ILDA (не больше 65535): уменьшите частоту кадров</source>
        <translation>Too many frames for an ILDA file (at most 65535): lower the frame rate</translation>
    </message>
</context>
<context>
    <name>SocketError</name>
    <message>
        <source>соединение отвергнуто</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>время ожидания истекло</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>узел недоступен</source>
        <translation>host unreachable</translation>
    </message>
    <message>
        <source>сеть недоступна</source>
        <translation>network unreachable</translation>
    </message>
    <message>
        <source>соединение сброшено</source>
        <translation>connection reset</translation>
    </message>
    <message>
        <source>соединение разорвано</source>
        <translation>connection broken</translation>
    </message>
    <message>
        <source>сеть не работает</source>
        <translation>network down</translation>
    </message>
    <message>
        <source>адрес недоступен</source>
        <translation>address not available</translation>
    </message>
    <message>
        <source>не отвечает на соединение</source>
        <translation>no answer to the connection</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no reply</translation>
    </message>
    <message>
        <source>данные не уходят</source>
        <translation>the data does not go out</translation>
    </message>
    <message>
        <source>соединение закрыто устройством</source>
        <translation>closed by the device</translation>
    </message>
    <message>
        <source>нет соединения</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>датаграмма ушла не целиком</source>
        <translation>the datagram went out in part</translation>
    </message>
</context>
<context>
    <name>SvgImport</name>
    <message>
        <source>это не SVG: первый элемент &lt;%1&gt;</source>
        <translation>not SVG: the first element is &lt;%1&gt;</translation>
    </message>
    <message>
        <source>ошибка XML в строке %1: %2</source>
        <translation>XML error in line %1: %2</translation>
    </message>
    <message>
        <source>в файле нет элемента &lt;svg&gt;</source>
        <translation>the file has no &lt;svg&gt; element</translation>
    </message>
    <message>
        <source>Qt SVG не читает файл</source>
        <translation>Qt SVG cannot read the file</translation>
    </message>
    <message>
        <source>%1: файл больше 64 МБ</source>
        <translation>%1: the file is larger than 64 MB</translation>
    </message>
    <message>
        <source>%1: сжатый SVG не поддерживается</source>
        <translation>%1: compressed SVG is not supported</translation>
    </message>
</context>
<context>
    <name>TBaseForm</name>
    <message>
        <source>Последние файлы</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Файла %1 больше нет: он убран из последних файлов.</source>
        <translation>File %1 is gone: it was removed from the recent files.</translation>
    </message>
    <message>
        <source>Поворот на %1 гр</source>
        <translation>Turn %1°</translation>
    </message>
    <message>
        <source>Скор.луча %1</source>
        <translation>Beam speed %1</translation>
    </message>
    <message>
        <source>Выключено</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Против часовой стрелки</source>
        <translation>Counter-clockwise</translation>
    </message>
    <message>
        <source>По часовой стрелке</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>Колебания</source>
        <translation>Swing</translation>
    </message>
    <message>
        <source>Cкорость вращения </source>
        <translation>Rotation speed </translation>
    </message>
    <message>
        <source>Скорость вращения фигуры</source>
        <translation>Rotation speed of the figure</translation>
    </message>
    <message>
        <source>Амплитуда колебаний </source>
        <translation>Swing amplitude </translation>
    </message>
    <message>
        <source>Амплитуда качания</source>
        <translation>Swing amplitude</translation>
    </message>
    <message>
        <source>Включить \ Выключить </source>
        <translation>On \ Off </translation>
    </message>
    <message>
        <source>Величина изменения X =</source>
        <translation>X change =</translation>
    </message>
    <message>
        <source>Величина изменения Y =</source>
        <translation>Y change =</translation>
    </message>
    <message>
        <source>Менять величину вместе </source>
        <translation>Change both together </translation>
    </message>
    <message>
        <source>Cкорость смещения по X =</source>
        <translation>X move speed =</translation>
    </message>
    <message>
        <source>Cкорость смещения по Y = </source>
        <translation>Y move speed = </translation>
    </message>
    <message>
        <source>Менять раздельно</source>
        <translation>Change apart</translation>
    </message>
    <message>
        <source>Meнять вместе</source>
        <translation>Change together</translation>
    </message>
    <message>
        <source>Уровень изменения Х = </source>
        <translation>X change level = </translation>
    </message>
    <message>
        <source>Уровень изменения Y = </source>
        <translation>Y change level = </translation>
    </message>
    <message>
        <source>Cкорость изменения  X = </source>
        <translation>X change speed = </translation>
    </message>
    <message>
        <source>Cкорость изменения  Y = </source>
        <translation>Y change speed = </translation>
    </message>
    <message>
        <source>Инвертировать сигнал</source>
        <translation>Invert the signal</translation>
    </message>
    <message>
        <source>Inv Х</source>
        <translation>Inv X</translation>
    </message>
    <message>
        <source>Позиция луча</source>
        <translation>Beam position</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Scan size</translation>
    </message>
    <message>
        <source>Скорость движения луча лазера в аппаратной части</source>
        <translation>Beam speed in the hardware</translation>
    </message>
    <message>
        <source>Луч</source>
        <translation>Beam</translation>
    </message>
    <message>
        <source>Вкл/выкл луча лазера</source>
        <translation>Laser beam on/off</translation>
    </message>
    <message>
        <source>Текущий кадр будет заменен на кадр %1</source>
        <translation>The current frame will be replaced by frame %1</translation>
    </message>
    <message>
        <source>Перед этим кадром будет вставлен кадр %1</source>
        <translation>Frame %1 will be inserted before this frame</translation>
    </message>
    <message>
        <source>От кадра  До кадра         B кадр </source>
        <translation>From frame  To frame      To frame B </translation>
    </message>
    <message>
        <source>Последний кадр, на котором закончится преобразование</source>
        <translation>Last frame of the change</translation>
    </message>
    <message>
        <source>Первый кадр, с которого начнется преобразование</source>
        <translation>First frame of the change</translation>
    </message>
    <message>
        <source>Сплайны </source>
        <translation>Morphs </translation>
    </message>
    <message>
        <source>Выполнить линейный сплайн между кадрами</source>
        <translation>Linear morph between the frames</translation>
    </message>
    <message>
        <source>Уменьшить фигуру до горизонтальной линии</source>
        <translation>Shrink the figure to a horizontal line</translation>
    </message>
    <message>
        <source>Уменьшить фигуру до вертикальной лини</source>
        <translation>Shrink the figure to a vertical line</translation>
    </message>
    <message>
        <source>Уменьшить фигуру до точки</source>
        <translation>Shrink the figure to a point</translation>
    </message>
    <message>
        <source>Невозможно выполнить морфинг,
<byte value="xd"/>без промежуточного кадра.</source>
        <translation>Cannot morph
<byte value="xd"/>without a frame in between.</translation>
    </message>
    <message>
        <source> Нет Выбранной фигуры! </source>
        <translation> No figure chosen! </translation>
    </message>
    <message>
        <source> Создание окружности</source>
        <translation> Making a circle</translation>
    </message>
    <message>
        <source> Создание спирали</source>
        <translation> Making a spiral</translation>
    </message>
    <message>
        <source> Создание сетки</source>
        <translation> Making a grid</translation>
    </message>
    <message>
        <source> Создание многоугольника</source>
        <translation> Making a polygon</translation>
    </message>
    <message>
        <source> Создание звезды</source>
        <translation> Making a star</translation>
    </message>
    <message>
        <source> Создание остроконечной фигуры</source>
        <translation> Making a spiked figure</translation>
    </message>
    <message>
        <source> Создание горячих точек</source>
        <translation> Making hot points</translation>
    </message>
    <message>
        <source> Создание синусоиды</source>
        <translation> Making a sine wave</translation>
    </message>
    <message>
        <source>Содать окружность</source>
        <translation>Make a circle</translation>
    </message>
    <message>
        <source>Создать Спираль</source>
        <translation>Make a spiral</translation>
    </message>
    <message>
        <source>Содать сетку</source>
        <translation>Make a grid</translation>
    </message>
    <message>
        <source>Содать прямоугольник</source>
        <translation>Make a polygon</translation>
    </message>
    <message>
        <source>Содать звезду</source>
        <translation>Make a star</translation>
    </message>
    <message>
        <source>Содать остроконечную фигуру</source>
        <translation>Make a spiked figure</translation>
    </message>
    <message>
        <source>Содать линию с горячими точками</source>
        <translation>Make a line with hot points</translation>
    </message>
    <message>
        <source>Содать </source>
        <translation>Make </translation>
    </message>
    <message>
        <source>Разм, внеш . X=  </source>
        <translation>Outer size X=  </translation>
    </message>
    <message>
        <source>Вместе</source>
        <translation>Together</translation>
    </message>
    <message>
        <source>Разм. внутр.</source>
        <translation>Inner size</translation>
    </message>
    <message>
        <source>Cдвиг углов </source>
        <translation>Corner shift </translation>
    </message>
    <message>
        <source>Опция создаваемого объекта</source>
        <translation>Option of the new figure</translation>
    </message>
    <message>
        <source>Кол-во углов</source>
        <translation>Corners</translation>
    </message>
    <message>
        <source>Точек на Pixl</source>
        <translation>Points a pixel</translation>
    </message>
    <message>
        <source>Цвет фигуры</source>
        <translation>Figure colour</translation>
    </message>
    <message>
        <source>Цвет, в котором создаются новые фигуры</source>
        <translation>The colour new figures are made in</translation>
    </message>
    <message>
        <source>Выкл все эффекты</source>
        <translation>All effects off</translation>
    </message>
    <message>
        <source>Сохранить эффект</source>
        <translation>Save the effect</translation>
    </message>
    <message>
        <source>Загрузить эффект</source>
        <translation>Load an effect</translation>
    </message>
    <message>
        <source>Вкл динам</source>
        <translation>Animate</translation>
    </message>
    <message>
        <source>Cкорость изменения</source>
        <translation>Change speed</translation>
    </message>
    <message>
        <source>Нижний порог</source>
        <translation>Low limit</translation>
    </message>
    <message>
        <source>Верхний порог</source>
        <translation>High limit</translation>
    </message>
    <message>
        <source>Файлы Динамических изменений *.fls|*.fls</source>
        <translation>Animated figure set-ups *.fls|*.fls</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл %1: в файле %2 байт, а нужно %3</source>
        <translation>Could not read file %1: it has %2 bytes, %3 needed</translation>
    </message>
    <message>
        <source>Установить сцену</source>
        <translation>Go to a frame</translation>
    </message>
    <message>
        <source>Кадр --</source>
        <translation>Frame --</translation>
    </message>
    <message>
        <source>Отметка начала</source>
        <translation>Mark the start</translation>
    </message>
    <message>
        <source>Отметка конца</source>
        <translation>Mark the end</translation>
    </message>
    <message>
        <source>Начало копирования </source>
        <translation>Start of the copy </translation>
    </message>
    <message>
        <source>Установить последний кадр </source>
        <translation>Make this the last frame </translation>
    </message>
    <message>
        <source>Фигура из файла</source>
        <translation>Frame from a file</translation>
    </message>
    <message>
        <source>Копировать в буфер</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source>Вставить фигуру из буфера</source>
        <translation>Insert the frame from the clipboard</translation>
    </message>
    <message>
        <source>Заменить фигурой из буфера</source>
        <translation>Replace with the frame from the clipboard</translation>
    </message>
    <message>
        <source>Удалить кадр</source>
        <translation>Delete the frame</translation>
    </message>
    <message>
        <source>Очистить кадр</source>
        <translation>Clear the frame</translation>
    </message>
    <message>
        <source>Перекрасить</source>
        <translation>Recolour</translation>
    </message>
    <message>
        <source>К первому кадру </source>
        <translation>To the first frame </translation>
    </message>
    <message>
        <source>К последнему кадру </source>
        <translation>To the last frame </translation>
    </message>
    <message>
        <source>Закрыть меню</source>
        <translation>Close the menu</translation>
    </message>
    <message>
        <source>Kaдр: %1</source>
        <translation>Frame: %1</translation>
    </message>
    <message>
        <source>Финиш: %1</source>
        <translation>Last: %1</translation>
    </message>
    <message>
        <source>PosKaдр: %1</source>
        <translation>Pointed: %1</translation>
    </message>
    <message>
        <source>Пока эта фунция не работает
<byte value="xd"/>Используйте редактор ZAZevovo.</source>
        <translation>This function does not work yet
<byte value="xd"/>Use the ZAZevovo editor.</translation>
    </message>
    <message>
        <source>Скорость смены кадров %1 mc</source>
        <translation>Frame interval %1 ms</translation>
    </message>
    <message>
        <source>Включить\выключить  движение ленты </source>
        <translation>Start\stop the show </translation>
    </message>
    <message>
        <source>Скорость смены кадров мультика</source>
        <translation>Frame interval of the show</translation>
    </message>
    <message>
        <source>Файл имеет другой формат!</source>
        <translation>The file has another format!</translation>
    </message>
    <message>
        <source>Файл не существует !</source>
        <translation>The file does not exist!</translation>
    </message>
    <message>
        <source>Такой файл есть на диске, переписать?</source>
        <translation>This file exists. Replace it?</translation>
    </message>
    <message>
        <source>Цвета и гашение в файле .alz не сохраняются. Сохранить?</source>
        <translation>An .alz file keeps no colours and no blanking. Save?</translation>
    </message>
    <message>
        <source> Загрузка ленты...</source>
        <translation> Loading the show...</translation>
    </message>
    <message>
        <source> Загрузка фигуры...</source>
        <translation> Loading the frame...</translation>
    </message>
    <message>
        <source>Лента уже занимает все 1000 кадров: для кадра из файла %1 нет места!</source>
        <translation>The show already fills all 1000 frames: no room for the frame from file %1!</translation>
    </message>
    <message>
        <source>Считать файл инициализации</source>
        <translation>Read the settings file</translation>
    </message>
    <message>
        <source>Записать файл инициализации </source>
        <translation>Write the settings file </translation>
    </message>
    <message>
        <source>Считывание параметров инициализации</source>
        <translation>Reading the settings</translation>
    </message>
    <message>
        <source>ERROR: Нет файла инициализации!</source>
        <translation>ERROR: No settings file!</translation>
    </message>
    <message>
        <source>Запись параметров инициализации</source>
        <translation>Writing the settings</translation>
    </message>
    <message>
        <source>Новый фильм </source>
        <translation>New show </translation>
    </message>
    <message>
        <source>Открыть файл фильма</source>
        <translation>Open a show file</translation>
    </message>
    <message>
        <source>Сохранить файл фильма под другим именем</source>
        <translation>Save the show under another name</translation>
    </message>
    <message>
        <source>Сохранить файл фильма с существующем именем</source>
        <translation>Save the show under its name</translation>
    </message>
    <message>
        <source>Вставить кадр из файла  </source>
        <translation>Insert a frame from a file  </translation>
    </message>
    <message>
        <source>Записать кадр в файл</source>
        <translation>Save the frame to a file</translation>
    </message>
    <message>
        <source>Вернуть прежнее состояние </source>
        <translation>Undo </translation>
    </message>
    <message>
        <source>Обновить экран </source>
        <translation>Redraw </translation>
    </message>
    <message>
        <source>Посмотреть опции и параметры</source>
        <translation>Options and settings</translation>
    </message>
    <message>
        <source>Справка по программе </source>
        <translation>User guide </translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Включить монитор ИММИТАЦИИ ЛАЗЕРА</source>
        <translation>Open the LASER SIMULATOR</translation>
    </message>
    <message>
        <source>Инициализация USB интерфейса </source>
        <translation>Laser output </translation>
    </message>
    <message>
        <source>Вырезать кадр в буфер</source>
        <translation>Cut the frame to the clipboard</translation>
    </message>
    <message>
        <source>Копировать кадр в буфер</source>
        <translation>Copy the frame to the clipboard</translation>
    </message>
    <message>
        <source>Заменить кадр из буфера </source>
        <translation>Replace the frame from the clipboard </translation>
    </message>
    <message>
        <source>Вставить кадр из буфера</source>
        <translation>Insert the frame from the clipboard</translation>
    </message>
    <message>
        <source>Очистить всю ленту дальше последнего кадра </source>
        <translation>Clear every frame after the last one </translation>
    </message>
    <message>
        <source>Горизонтальное зеркало </source>
        <translation>Mirror horizontally </translation>
    </message>
    <message>
        <source>Вертикальное зеркало </source>
        <translation>Mirror vertically </translation>
    </message>
    <message>
        <source>Поворот фигуры на 90 град</source>
        <translation>Turn the figure by 90°</translation>
    </message>
    <message>
        <source>Передвинуть первую точку </source>
        <translation>Move the first point </translation>
    </message>
    <message>
        <source>Дублировать кадр </source>
        <translation>Duplicate the frame </translation>
    </message>
    <message>
        <source>Сдвинуть влево</source>
        <translation>Move left</translation>
    </message>
    <message>
        <source>Сдвинуть вправо</source>
        <translation>Move right</translation>
    </message>
    <message>
        <source>Сдвинуть вверх</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>Сдвинуть вниз </source>
        <translation>Move down </translation>
    </message>
    <message>
        <source>Уменьшить фигуру</source>
        <translation>Shrink the figure</translation>
    </message>
    <message>
        <source>Увеличить фигуру </source>
        <translation>Enlarge the figure </translation>
    </message>
    <message>
        <source>Перевернуть пленку </source>
        <translation>Reverse the frames </translation>
    </message>
    <message>
        <source>Копировать группу кадров </source>
        <translation>Copy a range of frames </translation>
    </message>
    <message>
        <source>Сглаживание переходов между кадрами </source>
        <translation>Smooth the steps between frames </translation>
    </message>
    <message>
        <source>Лента</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Фигуры</source>
        <translation>Figures</translation>
    </message>
    <message>
        <source>Teкст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Правая кнопка мыши - загрузка Эффекта в кнопку</source>
        <translation>Right mouse button: load an effect into the button</translation>
    </message>
    <message>
        <source>Правая кнопка мыши - загрузка файла в кнопку</source>
        <translation>Right mouse button: load a file into the button</translation>
    </message>
    <message>
        <source>Вращение</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Движение</source>
        <translation>Movement</translation>
    </message>
    <message>
        <source>Размеры</source>
        <translation>Size</translation>
    </message>
    <message>
        <source> Просмотр </source>
        <translation> Preview </translation>
    </message>
    <message>
        <source>Установки луча </source>
        <translation>Beam settings </translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Новый фильм</source>
        <translation>New show</translation>
    </message>
    <message>
        <source>Открыть фильм</source>
        <translation>Open show</translation>
    </message>
    <message>
        <source>Сохранить фильм</source>
        <translation>Save show</translation>
    </message>
    <message>
        <source>Сохранить фильм как...</source>
        <translation>Save show as...</translation>
    </message>
    <message>
        <source>Открыть файл кадра</source>
        <translation>Open frame file</translation>
    </message>
    <message>
        <source>Сохранить кадр</source>
        <translation>Save frame</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Редактор кадра</source>
        <translation>Frame editor</translation>
    </message>
    <message>
        <source>Вернуть</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Заносить в ленту</source>
        <translation>Draw into the show</translation>
    </message>
    <message>
        <source>Круг</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Спираль</source>
        <translation>Spiral</translation>
    </message>
    <message>
        <source>Линии</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>Сетки</source>
        <translation>Grids</translation>
    </message>
    <message>
        <source>Многоугольники</source>
        <translation>Polygons</translation>
    </message>
    <message>
        <source>Звезды</source>
        <translation>Stars</translation>
    </message>
    <message>
        <source>Лучи</source>
        <translation>Rays</translation>
    </message>
    <message>
        <source>Кадр</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Зеркало вертикально</source>
        <translation>Mirror vertically</translation>
    </message>
    <message>
        <source>Зеркало горизонтально</source>
        <translation>Mirror horizontally</translation>
    </message>
    <message>
        <source>Поворот кадра</source>
        <translation>Turn the frame</translation>
    </message>
    <message>
        <source>Дублировать кадр</source>
        <translation>Duplicate the frame</translation>
    </message>
    <message>
        <source>Уменьшить </source>
        <translation>Shrink </translation>
    </message>
    <message>
        <source>Увеличить</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>Переместь первую точку </source>
        <translation>Move the first point </translation>
    </message>
    <message>
        <source>Управление</source>
        <translation>Control</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Redraw</translation>
    </message>
    <message>
        <source>Иммитация лазера</source>
        <translation>Laser simulator</translation>
    </message>
    <message>
        <source>Вкл\выкл луч лазера</source>
        <translation>Laser beam on\off</translation>
    </message>
    <message>
        <source>Морфинг 2-х кадров</source>
        <translation>Morph 2 frames</translation>
    </message>
    <message>
        <source>Превратить в вертикаль</source>
        <translation>Shrink to a vertical line</translation>
    </message>
    <message>
        <source>Превратить в горизонталь</source>
        <translation>Shrink to a horizontal line</translation>
    </message>
    <message>
        <source>Превратить в точку</source>
        <translation>Shrink to a point</translation>
    </message>
    <message>
        <source>Перевернуть ленту</source>
        <translation>Reverse the show</translation>
    </message>
    <message>
        <source>Копировать группу кадров</source>
        <translation>Copy a range of frames</translation>
    </message>
    <message>
        <source>Нормализовать по Мин точек</source>
        <translation>Normalise to the fewest points</translation>
    </message>
    <message>
        <source>Нормализовать по Мах точек</source>
        <translation>Normalise to the most points</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Окно опций</source>
        <translation>Options window</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Лазерные фигуры|*.ilz</source>
        <translation>Laser frames|*.ilz</translation>
    </message>
    <message>
        <source>Фильм %1 изменён. Сохранить изменения?</source>
        <translation>The show %1 has changed. Save the changes?</translation>
    </message>
    <message>
        <source>Фильм изменён. Сохранить изменения?</source>
        <translation>The show has changed. Save the changes?</translation>
    </message>
    <message>
        <source>Leng: %1</source>
        <translation>Points: %1</translation>
    </message>
    <message>
        <source>ILDA, 2D, цвет RGB (*.ild)</source>
        <translation>ILDA, 2D, RGB colour (*.ild)</translation>
    </message>
    <message>
        <source>ILDA, 3D, цвет RGB (*.ild)</source>
        <translation>ILDA, 3D, RGB colour (*.ild)</translation>
    </message>
    <message>
        <source>ILDA, 2D, палитра (*.ild)</source>
        <translation>ILDA, 2D, palette (*.ild)</translation>
    </message>
    <message>
        <source>ILDA, 3D, палитра (*.ild)</source>
        <translation>ILDA, 3D, palette (*.ild)</translation>
    </message>
    <message>
        <source>Лазерные шоу (*.alz)</source>
        <translation>Laser shows (*.alz)</translation>
    </message>
    <message>
        <source>Файлы ILDA (*.ild)</source>
        <translation>ILDA files (*.ild)</translation>
    </message>
    <message>
        <source>Цвета и гашение в файле .alz не сохраняются, а точки из файла ILDA сдвинутся к его шагу координат (около 2 единиц ILDA). Сохранить?</source>
        <translation>Colours and blanking are not kept in an .alz file, and the points from the ILDA file will move to its coordinate steps (about 2 ILDA units). Save?</translation>
    </message>
    <message>
        <source>Точки из файла ILDA сдвинутся к шагу координат файла .alz (около 2 единиц ILDA). Сохранить?</source>
        <translation>The points from the ILDA file will move to the coordinate steps of the .alz file (about 2 ILDA units). Save?</translation>
    </message>
    <message>
        <source>Файл %1 обрывается: загружены полные кадры до обрыва (%2).</source>
        <translation>The file %1 is cut short: the complete frames before the break were loaded (%2).</translation>
    </message>
    <message>
        <source>Файл %1 длиннее 1000 кадров: загружены первые 1000, остальные %2 пропущены.</source>
        <translation>The file %1 is longer than 1000 frames: the first 1000 were loaded, the other %2 were skipped.</translation>
    </message>
    <message>
        <source>Кадров длиннее 2045 точек: %1, их точки прорежены до 2045.</source>
        <translation>Frames longer than 2045 points: %1, their points were thinned out to 2045.</translation>
    </message>
    <message>
        <source>Штрихов, которые не уместились в кадр даже по концам и отброшены: %1.</source>
        <translation>Strokes that did not fit into their frame even by their ends and were dropped: %1.</translation>
    </message>
    <message>
        <source>Файл %1 не записан: его имя не подходит к формату «%2».</source>
        <translation>File %1 was not written: its name does not fit the format “%2”.</translation>
    </message>
    <message>
        <source>Все шоу (*.alz *.ild)</source>
        <translation>All shows (*.alz *.ild)</translation>
    </message>
    <message>
        <source>Удалить его?</source>
        <translation>Delete it?</translation>
    </message>
    <message>
        <source>Программа была завершена, когда фильм%1 был изменён и не сохранён. Его копия сохранена в файле %2.
Открыть её? Отмена оставит копию до следующего запуска.</source>
        <translation>The program ended while the show%1 had unsaved changes. A copy of it is kept in the file %2.
Open it? Cancel keeps the copy for the next start.</translation>
    </message>
    <message>
        <source>Файл %1 не является копией фильма или повреждён.</source>
        <translation>File %1 is not a copy of a show, or it is damaged.</translation>
    </message>
    <message>
        <source>Файл %1 длиннее 1000 кадров: загружены первые 1000, остальные пропущены.</source>
        <translation>%1 holds more than 1000 frames: the first 1000 were loaded, the rest skipped.</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Морфинг</source>
        <translation>Morph</translation>
    </message>
    <message>
        <source>Вернуть: %1 (шагов: %2)</source>
        <translation>Undo: %1 (steps: %2)</translation>
    </message>
    <message>
        <source>Повторить: %1 (шагов: %2)</source>
        <translation>Redo: %1 (steps: %2)</translation>
    </message>
    <message>
        <source>Нажать кнопку пульта</source>
        <translation>Fire a cue</translation>
    </message>
    <message>
        <source>Отпустить кнопку пульта</source>
        <translation>Release a cue</translation>
    </message>
    <message>
        <source>Затемнение</source>
        <translation>Blackout</translation>
    </message>
    <message>
        <source>Общая яркость</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>Загрузить файл в кнопку</source>
        <translation>Load a file into the button</translation>
    </message>
    <message>
        <source>Загрузить эффект в кнопку</source>
        <translation>Load the effect into the button</translation>
    </message>
    <message>
        <source>Очистить кнопку</source>
        <translation>Clear the button</translation>
    </message>
    <message>
        <source>Сохранить пульт</source>
        <translation>Save cue grid</translation>
    </message>
    <message>
        <source>Открыть пульт</source>
        <translation>Open cue grid</translation>
    </message>
    <message>
        <source>Пульт</source>
        <translation>Cue grid</translation>
    </message>
    <message>
        <source>Пульт: кнопки сцен, общая яркость, затемнение, OSC</source>
        <translation>Cue grid: cue buttons, master, blackout, OSC</translation>
    </message>
    <message>
        <source>Фильмы и кадры (*.alz *.ild *.ilz)|*.alz;*.ild;*.ilz</source>
        <translation>Shows and frames (*.alz *.ild *.ilz)|*.alz;*.ild;*.ilz</translation>
    </message>
    <message>
        <source>Карта управления MIDI и DMX</source>
        <translation>MIDI and DMX control map</translation>
    </message>
    <message>
        <source>Остановить лазерный выход</source>
        <translation>Stop the laser output</translation>
    </message>
    <message>
        <source>Открыть проект</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Вывести таймлайн в ILDA</source>
        <translation>Export the timeline to ILDA</translation>
    </message>
    <message>
        <source>Песня таймлайна</source>
        <translation>Timeline song</translation>
    </message>
    <message>
        <source>Сетка долей</source>
        <translation>Beat grid</translation>
    </message>
    <message>
        <source>Новая дорожка</source>
        <translation>New track</translation>
    </message>
    <message>
        <source>Новый клип</source>
        <translation>New clip</translation>
    </message>
    <message>
        <source>Сдвинуть клип</source>
        <translation>Move clip</translation>
    </message>
    <message>
        <source>Обрезать клип</source>
        <translation>Trim clip</translation>
    </message>
    <message>
        <source>Разрезать клип</source>
        <translation>Split clip</translation>
    </message>
    <message>
        <source>Копировать клип</source>
        <translation>Copy clip</translation>
    </message>
    <message>
        <source>Вырезать клип</source>
        <translation>Cut clip</translation>
    </message>
    <message>
        <source>Вставить клип</source>
        <translation>Paste clip</translation>
    </message>
    <message>
        <source>Удалить клип</source>
        <translation>Delete clip</translation>
    </message>
    <message>
        <source>Новый ключ эффекта</source>
        <translation>New effect key</translation>
    </message>
    <message>
        <source>Сдвинуть ключ эффекта</source>
        <translation>Move effect key</translation>
    </message>
    <message>
        <source>Копировать ключ эффекта</source>
        <translation>Copy effect key</translation>
    </message>
    <message>
        <source>Вырезать ключ эффекта</source>
        <translation>Cut effect key</translation>
    </message>
    <message>
        <source>Вставить ключ эффекта</source>
        <translation>Paste effect key</translation>
    </message>
    <message>
        <source>Удалить ключ эффекта</source>
        <translation>Delete effect key</translation>
    </message>
    <message>
        <source>Таймлайн</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>%1: %2 точек не помещаются в кадр: %3 линий упрощено, %4 самых мелких не вошли; в кадре %5 точек</source>
        <translation>%1: %2 points do not fit into a frame: %3 lines simplified, the %4 smallest left out; the frame has %5 points</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source> Текст: %1 точек</source>
        <translation> Text: %1 points</translation>
    </message>
    <message>
        <source>Бегущая строка</source>
        <translation>Scroller</translation>
    </message>
    <message>
        <source> Бегущая строка: кадры %1 .. %2</source>
        <translation> Scroller: frames %1 .. %2</translation>
    </message>
    <message>
        <source>Оптимизировать порядок</source>
        <translation>Optimise order</translation>
    </message>
    <message>
        <source> Порядок: %1 линий, холостой ход %2 % → %3 %</source>
        <translation> Order: %1 lines, blanked travel %2 % → %3 %</translation>
    </message>
    <message>
        <source>Импорт рисунка</source>
        <translation>Import drawing</translation>
    </message>
    <message>
        <source> %1: %2 точек</source>
        <translation> %1: %2 points</translation>
    </message>
    <message>
        <source>Текст в кадр</source>
        <translation>Text into the frame</translation>
    </message>
    <message>
        <source>Импорт рисунка...</source>
        <translation>Import drawing...</translation>
    </message>
    <message>
        <source>Строки текста: каждое изменение рисуется в текущий кадр</source>
        <translation>Lines of text: every change is drawn into the current frame</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Размер, %</source>
        <translation>Size, %</translation>
    </message>
    <message>
        <source>Интервал, %</source>
        <translation>Spacing, %</translation>
    </message>
    <message>
        <source>Выравнивание</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>Влево</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Вправо</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Текст бежит по кадрам от «От кадра» до «До кадра»</source>
        <translation>The text runs over the frames from “From frame” to “To frame”</translation>
    </message>
    <message>
        <source>Линии кадра в порядке наименьшего холостого хода</source>
        <translation>The frame&apos;s lines in the order of least blanked travel</translation>
    </message>
    <message>
        <source>SVG, DXF или картинка (обводится) в текущий кадр</source>
        <translation>An SVG, DXF or picture (traced) into the current frame</translation>
    </message>
    <message>
        <source>Рисунки (*.svg *.dxf *.png *.jpg *.bmp *.pbm)|*.svg;*.dxf;*.png;*.jpg;*.bmp;*.pbm</source>
        <translation>Drawings (*.svg *.dxf *.png *.jpg *.bmp *.pbm)|*.svg;*.dxf;*.png;*.jpg;*.bmp;*.pbm</translation>
    </message>
    <message>
        <source>Импорт видео</source>
        <translation>Import video</translation>
    </message>
    <message>
        <source> Видео: %1 кадров</source>
        <translation> Video: %1 frames</translation>
    </message>
    <message>
        <source>Импорт видео...</source>
        <translation>Import video...</translation>
    </message>
    <message>
        <source>Видео обводится кадр за кадром в кадры от «От кадра» до «До кадра»</source>
        <translation>The video is traced frame by frame into the frames from “From frame” to “To frame”</translation>
    </message>
    <message>
        <source>Видео (*.mp4 *.mkv *.avi *.mov *.webm *.gif)|*.mp4;*.mkv;*.avi;*.mov;*.webm;*.gif</source>
        <translation>Videos (*.mp4 *.mkv *.avi *.mov *.webm *.gif)|*.mp4;*.mkv;*.avi;*.mov;*.webm;*.gif</translation>
    </message>
    <message>
        <source>Обводка видео...</source>
        <translation>Tracing the video...</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TControlMapForm</name>
    <message>
        <source>Карта управления</source>
        <translation>Control map</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Цель</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Что управляется</source>
        <translation>What is controlled</translation>
    </message>
    <message>
        <source>Страница и кнопка пульта</source>
        <translation>Cue page and pad</translation>
    </message>
    <message>
        <source>Значения внизу и вверху</source>
        <translation>Values at the bottom and top</translation>
    </message>
    <message>
        <source>Обучить</source>
        <translation>Learn</translation>
    </message>
    <message>
        <source>Назначить цель</source>
        <translation>Assign target</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Сохранить карту...</source>
        <translation>Save map...</translation>
    </message>
    <message>
        <source>Открыть карту...</source>
        <translation>Open map...</translation>
    </message>
    <message>
        <source>Входы</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>MIDI через JACK</source>
        <translation>MIDI through JACK</translation>
    </message>
    <message>
        <source>Принимать DMX (Art-Net, sACN)</source>
        <translation>Receive DMX (Art-Net, sACN)</translation>
    </message>
    <message>
        <source>Прибор DMX: вселенная и начальный адрес</source>
        <translation>DMX fixture: universe and start address</translation>
    </message>
    <message>
        <source>Подвигайте регулятор или нажмите клавишу пульта</source>
        <translation>Move a control or press a key of the controller</translation>
    </message>
    <message>
        <source>Назначено: %1</source>
        <translation>Mapped: %1</translation>
    </message>
    <message>
        <source>Регулятор %1</source>
        <translation>Control %1</translation>
    </message>
    <message>
        <source>Кнопка пульта</source>
        <translation>Cue pad</translation>
    </message>
    <message>
        <source>Команда %1 (%2)</source>
        <translation>Command %1 (%2)</translation>
    </message>
    <message>
        <source>Эта цель не может быть назначена</source>
        <translation>This target cannot be mapped</translation>
    </message>
    <message>
        <source>Карты управления (*.orvmap)|*.orvmap</source>
        <translation>Control maps (*.orvmap)|*.orvmap</translation>
    </message>
    <message>
        <source>Карта не записана: %1</source>
        <translation>The map was not written: %1</translation>
    </message>
    <message>
        <source>Карта записана: %1</source>
        <translation>Map written: %1</translation>
    </message>
    <message>
        <source>Карта не прочитана: %1</source>
        <translation>The map was not read: %1</translation>
    </message>
    <message>
        <source>Карта прочитана: %1</source>
        <translation>Map read: %1</translation>
    </message>
    <message>
        <source>Разрешить включение извне</source>
        <translation>Allow arming from outside</translation>
    </message>
    <message>
        <source>Команды извне могут включить лазерный выход. Затемнение и стоп работают всегда.</source>
        <translation>Commands from outside may arm the laser output. Blackout and the stop always work.</translation>
    </message>
    <message>
        <source>Щёлкнуть цель</source>
        <translation>Click the target</translation>
    </message>
    <message>
        <source>Щёлкните регулятор или кнопку в окне программы, затем подвигайте регулятор пульта</source>
        <translation>Click a control or a button in the program&apos;s window, then move a control of the controller</translation>
    </message>
</context>
<context>
    <name>TCueGridForm</name>
    <message>
        <source>Пульт</source>
        <translation>Cue grid</translation>
    </message>
    <message>
        <source>Страница %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Общая яркость</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>Затемнение</source>
        <translation>Blackout</translation>
    </message>
    <message>
        <source>Все точки погашены, пока кнопка нажата</source>
        <translation>Every point blanked while the button is down</translation>
    </message>
    <message>
        <source>Открыть пульт</source>
        <translation>Open cue grid</translation>
    </message>
    <message>
        <source>Пульты (*.cues)|*.cues</source>
        <translation>Cue grids (*.cues)|*.cues</translation>
    </message>
    <message>
        <source>Сохранить пульт</source>
        <translation>Save cue grid</translation>
    </message>
    <message>
        <source>OSC</source>
        <translation>OSC</translation>
    </message>
    <message>
        <source>Принимать команды OSC по UDP</source>
        <translation>Take OSC commands over UDP</translation>
    </message>
    <message>
        <source>Адрес, на котором слушать (0.0.0.0: все сети)</source>
        <translation>The address to listen on (0.0.0.0: every network)</translation>
    </message>
    <message>
        <source>Порт UDP</source>
        <translation>UDP port</translation>
    </message>
    <message>
        <source>Разрешить включение извне</source>
        <translation>Allow arming from outside</translation>
    </message>
    <message>
        <source>Загрузить файл в кнопку...</source>
        <translation>Load a file into the button...</translation>
    </message>
    <message>
        <source>Фильмы, кадры и эффекты (*.alz *.ild *.ilz *.fls)|*.alz;*.ild;*.ilz;*.fls</source>
        <translation>Shows, frames and effects (*.alz *.ild *.ilz *.fls)|*.alz;*.ild;*.ilz;*.fls</translation>
    </message>
    <message>
        <source>Загрузить эффект в кнопку</source>
        <translation>Load the effect into the button</translation>
    </message>
    <message>
        <source>Вспышка (пока нажата)</source>
        <translation>Flash (while held)</translation>
    </message>
    <message>
        <source>Включить / выключить</source>
        <translation>Toggle on / off</translation>
    </message>
    <message>
        <source>Одна из группы</source>
        <translation>One of its group</translation>
    </message>
    <message>
        <source>Очистить кнопку</source>
        <translation>Clear the button</translation>
    </message>
    <message>
        <source>Слушает порт %1: принято %2, отвергнуто %3</source>
        <translation>Listening on port %1: %2 taken, %3 refused</translation>
    </message>
    <message>
        <source>Выключен (порт по умолчанию %1)</source>
        <translation>Off (default port %1)</translation>
    </message>
</context>
<context>
    <name>TFormTools</name>
    <message>
        <source>Угол поворота %1 град.</source>
        <translation>Turn angle %1°</translation>
    </message>
    <message>
        <source>Изменение размера на %1%</source>
        <translation>Size step %1%</translation>
    </message>
    <message>
        <source>Сдвиг фигуры на %1%</source>
        <translation>Move step %1%</translation>
    </message>
    <message>
        <source>Опции и установки </source>
        <translation>Options and settings </translation>
    </message>
    <message>
        <source>Угол поворота</source>
        <translation>Turn angle</translation>
    </message>
    <message>
        <source>Изменение размера </source>
        <translation>Size step </translation>
    </message>
    <message>
        <source>Уровень сдвига</source>
        <translation>Move step</translation>
    </message>
    <message>
        <source>Стоп перед границей</source>
        <translation>Stop at the edge</translation>
    </message>
    <message>
        <source>при сдвиге</source>
        <translation>when moving</translation>
    </message>
    <message>
        <source>Установить длинну текущего кадра</source>
        <translation>Set the length of the current frame</translation>
    </message>
    <message>
        <source>+ Кадр при вставке</source>
        <translation>+ Frame on insert</translation>
    </message>
    <message>
        <source>Повтор без конца</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>К новому Кадру при копировании </source>
        <translation>To the new frame on copy </translation>
    </message>
    <message>
        <source>Установки из INI файла</source>
        <translation>Settings from the INI file</translation>
    </message>
    <message>
        <source>Запись INI файла перед выходом </source>
        <translation>Write the INI file on exit </translation>
    </message>
    <message>
        <source>Язык интерфейса (со следующего запуска)</source>
        <translation>Language (from the next start)</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>FormTools</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Leng</source>
        <translation>Pts</translation>
    </message>
</context>
<context>
    <name>TGuideForm</name>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>TLaserOutputForm</name>
    <message>
        <source>Лазерный выход</source>
        <translation>Laser output</translation>
    </message>
    <message>
        <source>Устройства </source>
        <translation>Devices </translation>
    </message>
    <message>
        <source>Искать в локальной сети</source>
        <translation>Search the local network</translation>
    </message>
    <message>
        <source>Поиск устройств</source>
        <translation>Find devices</translation>
    </message>
    <message>
        <source>адрес[:порт]</source>
        <translation>address[:port]</translation>
    </message>
    <message>
        <source>Добавить адрес</source>
        <translation>Add address</translation>
    </message>
    <message>
        <source>Искать и по этому адресу</source>
        <translation>Search this address too</translation>
    </message>
    <message>
        <source>Устройство не выбрано</source>
        <translation>No device chosen</translation>
    </message>
    <message>
        <source>Оптимизатор </source>
        <translation>Optimiser </translation>
    </message>
    <message>
        <source>Точек в секунду</source>
        <translation>Point rate, points/s</translation>
    </message>
    <message>
        <source>Размер, %</source>
        <translation>Scan size, %</translation>
    </message>
    <message>
        <source>Зона: левый край, %</source>
        <translation>Zone: left edge, %</translation>
    </message>
    <message>
        <source>Зона: правый край, %</source>
        <translation>Zone: right edge, %</translation>
    </message>
    <message>
        <source>Зона: нижний край, %</source>
        <translation>Zone: bottom edge, %</translation>
    </message>
    <message>
        <source>Зона: верхний край, %</source>
        <translation>Zone: top edge, %</translation>
    </message>
    <message>
        <source>Яркость, %</source>
        <translation>Brightness, %</translation>
    </message>
    <message>
        <source>Задержка цвета, точек</source>
        <translation>Colour delay, points</translation>
    </message>
    <message>
        <source>Шаг с лучом</source>
        <translation>Lit step</translation>
    </message>
    <message>
        <source>Шаг без луча</source>
        <translation>Blanked step</translation>
    </message>
    <message>
        <source>Опорные точки</source>
        <translation>Anchor points</translation>
    </message>
    <message>
        <source>Задержка на развороте, мкс</source>
        <translation>Corner dwell, µs</translation>
    </message>
    <message>
        <source>Угол без задержки, град</source>
        <translation>Angle without dwell, °</translation>
    </message>
    <message>
        <source>Вывод включён</source>
        <translation>Output armed</translation>
    </message>
    <message>
        <source>СТОП</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>Выключить вывод (клавиша Pause в любом окне)</source>
        <translation>Disarm the output (the Pause key in any window)</translation>
    </message>
    <message>
        <source>Вывод выключен</source>
        <translation>Output disarmed</translation>
    </message>
    <message>
        <source>Некого спрашивать: добавьте адрес</source>
        <translation>Nobody to ask: add an address</translation>
    </message>
    <message>
        <source>Нет сокета UDP</source>
        <translation>No UDP socket</translation>
    </message>
    <message>
        <source>Найдено: %1, отброшено пакетов: %2</source>
        <translation>Found: %1, packets dropped: %2</translation>
    </message>
    <message>
        <source>Неверный адрес: %1</source>
        <translation>Bad address: %1</translation>
    </message>
    <message>
        <source>Сначала выберите устройство</source>
        <translation>Choose a device first</translation>
    </message>
    <message>
        <source>Связь потеряна: %1</source>
        <translation>Link lost: %1</translation>
    </message>
    <message>
        <source>Отправлено: %1 точек, %2 кадров</source>
        <translation>Sent: %1 points, %2 frames</translation>
    </message>
    <message>
        <source>Вывод идёт: %1 %2</source>
        <translation>Output running: %1 %2</translation>
    </message>
    <message>
        <source>Найти устройства IDN и сервер JACK (ЦАП Ether Dream слышны и так)</source>
        <translation>Find IDN devices and the JACK server (Ether Dream DACs are heard anyway)</translation>
    </message>
    <message>
        <source>  %1 Гц</source>
        <translation>  %1 Hz</translation>
    </message>
    <message>
        <source>  не запущен</source>
        <translation>  not running</translation>
    </message>
    <message>
        <source>готов</source>
        <translation>ready</translation>
    </message>
    <message>
        <source>прогрев</source>
        <translation>warming up</translation>
    </message>
    <message>
        <source>остывание</source>
        <translation>cooling down</translation>
    </message>
    <message>
        <source>аварийная остановка</source>
        <translation>emergency stop</translation>
    </message>
    <message>
        <source>состояние %1</source>
        <translation>state %1</translation>
    </message>
    <message>
        <source>стоит</source>
        <translation>idle</translation>
    </message>
    <message>
        <source>готов к выводу</source>
        <translation>prepared</translation>
    </message>
    <message>
        <source>идёт</source>
        <translation>playing</translation>
    </message>
    <message>
        <source>Устройство </source>
        <translation>Device </translation>
    </message>
    <message>
        <source>Подключить снова</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>Снова включить вывод на то же устройство</source>
        <translation>Arm the output again on the same device</translation>
    </message>
    <message>
        <source>JACK (выходы по постоянному току) </source>
        <translation>JACK (DC-coupled outputs) </translation>
    </message>
    <message>
        <source>Сервер</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>по умолчанию</source>
        <translation>default</translation>
    </message>
    <message>
        <source>Поменять местами X и Y</source>
        <translation>Swap X and Y</translation>
    </message>
    <message>
        <source>Инвертировать X</source>
        <translation>Invert X</translation>
    </message>
    <message>
        <source>Инвертировать Y</source>
        <translation>Invert Y</translation>
    </message>
    <message>
        <source>Цвет только вкл./выкл. (без уровней)</source>
        <translation>Colour on/off only (no levels)</translation>
    </message>
    <message>
        <source>Порт   размах, %   выход звуковой карты</source>
        <translation>Port   range, %   sound card output</translation>
    </message>
    <message>
        <source>Порт %1 занят: ЦАП Ether Dream не слышны</source>
        <translation>Port %1 is taken: Ether Dream DACs cannot be heard</translation>
    </message>
    <message>
        <source>%1: не слышен</source>
        <translation>%1: not heard</translation>
    </message>
    <message>
        <source>Ether Dream %1, адрес %2
версия: аппаратная %3, программная %4
буфер %5 точек, до %6 точек в секунду
состояние: %7, вывод %8, в буфере %9 точек</source>
        <translation>Ether Dream %1, address %2
revision: hardware %3, software %4
buffer %5 points, up to %6 points a second
state: %7, output %8, %9 points in the buffer</translation>
    </message>
    <message>
        <source>%1: сервер не запущен</source>
        <translation>%1: server not running</translation>
    </message>
    <message>
        <source>: %1 точек в секунду (частота сервера), выходов звуковой карты: %2</source>
        <translation>: %1 points a second (the server&apos;s rate), sound card outputs: %2</translation>
    </message>
    <message>
        <source>
пропуски (пустое кольцо): %1 точек</source>
        <translation>
dropouts (empty ring): %1 points</translation>
    </message>
    <message>
        <source>
настройки JACK действуют со следующего включения</source>
        <translation>
the JACK settings apply from the next arming</translation>
    </message>
    <message>
        <source>ЦАП Ether Dream не слышен</source>
        <translation>The Ether Dream DAC is not heard</translation>
    </message>
    <message>
        <source>Программа собрана без JACK</source>
        <translation>The program was built without JACK</translation>
    </message>
    <message>
        <source>Левый край зоны должен быть левее правого</source>
        <translation>The left edge of the zone must lie left of the right edge</translation>
    </message>
    <message>
        <source>Нижний край зоны должен быть ниже верхнего</source>
        <translation>The bottom edge of the zone must lie below the top edge</translation>
    </message>
    <message>
        <source>Вывод включён, а зона станет больше (было %1 %, станет %2 %): луч попадёт туда, куда зона его не пускала. Изменить зону?</source>
        <translation>Output is on, and the zone would grow (from %1 % to %2 %): the beam would reach where the zone kept it out. Change the zone?</translation>
    </message>
    <message>
        <source>Вывод включён, а частота точек изменится больше чем вдвое (было %1, станет %2 точек в секунду). Изменить частоту?</source>
        <translation>Output is on, and the point rate would change more than twofold (from %1 to %2 points per second). Change the rate?</translation>
    </message>
    <message>
        <source>Нижний левый</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>Нижний правый</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>Верхний правый</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>Верхний левый</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>Выходы и геометрия </source>
        <translation>Outputs and geometry </translation>
    </message>
    <message>
        <source>Добавить выход</source>
        <translation>Add output</translation>
    </message>
    <message>
        <source>Ещё один выход на устройство, выбранное над кнопкой</source>
        <translation>Another output to the device chosen above the button</translation>
    </message>
    <message>
        <source>Убрать выход</source>
        <translation>Remove output</translation>
    </message>
    <message>
        <source>Выключить и убрать выход</source>
        <translation>Disarm and remove the output</translation>
    </message>
    <message>
        <source>Выход включён</source>
        <translation>Output armed</translation>
    </message>
    <message>
        <source>Дать настройки</source>
        <translation>Give settings</translation>
    </message>
    <message>
        <source>Выбранный выход получает настройки оптимизатора и геометрии из этого окна</source>
        <translation>The chosen output takes the optimiser and geometry settings of this window</translation>
    </message>
    <message>
        <source>Тестовая картинка ILDA</source>
        <translation>ILDA test pattern</translation>
    </message>
    <message>
        <source>12 000 точек/с</source>
        <translation>12,000 points/s</translation>
    </message>
    <message>
        <source>30 000 точек/с</source>
        <translation>30,000 points/s</translation>
    </message>
    <message>
        <source>Углы выхода (единицы устройства, X и Y):</source>
        <translation>Output corners (device units, X and Y):</translation>
    </message>
    <message>
        <source>Слепые зоны (точки «x y» через «;»):</source>
        <translation>Blind zones (points &quot;x y&quot; separated by &quot;;&quot;):</translation>
    </message>
    <message>
        <source>-5000 -5000; 5000 -5000; 0 5000</source>
        <translation>-5000 -5000; 5000 -5000; 0 5000</translation>
    </message>
    <message>
        <source>Приглушить на, %:</source>
        <translation>Dim by, %:</translation>
    </message>
    <message>
        <source>100 % гасит луч в зоне, меньше приглушает его</source>
        <translation>100 % blanks the beam in the zone, less dims it</translation>
    </message>
    <message>
        <source>Добавить зону</source>
        <translation>Add zone</translation>
    </message>
    <message>
        <source>Добавить слепую зону из этих точек</source>
        <translation>Add a blind zone of these points</translation>
    </message>
    <message>
        <source>Убрать зону</source>
        <translation>Remove zone</translation>
    </message>
    <message>
        <source>Убрать выбранную слепую зону</source>
        <translation>Remove the chosen blind zone</translation>
    </message>
    <message>
        <source>Углы выхода должны образовать выпуклый четырёхугольник</source>
        <translation>The output corners must make a convex quadrilateral</translation>
    </message>
    <message>
        <source>Нужны хотя бы три точки «x y» от -32768 до 32767</source>
        <translation>At least three points &quot;x y&quot; from -32768 to 32767 are needed</translation>
    </message>
    <message>
        <source>гасит: %1</source>
        <translation>blanks: %1</translation>
    </message>
    <message>
        <source>приглушает на %2 %: %1</source>
        <translation>dims by %2 %: %1</translation>
    </message>
    <message>
        <source>Выберите устройство для выхода</source>
        <translation>Choose a device for the output</translation>
    </message>
    <message>
        <source>Это устройство уже занято другим выходом</source>
        <translation>Another output drives this device already</translation>
    </message>
    <message>
        <source>включён</source>
        <translation>armed</translation>
    </message>
    <message>
        <source>связь потеряна</source>
        <translation>link lost</translation>
    </message>
    <message>
        <source>выключен</source>
        <translation>disarmed</translation>
    </message>
    <message>
        <source>Как рисуют сканеры</source>
        <translation>As the scanners draw it</translation>
    </message>
    <message>
        <source>Успокоение сканеров, мкс</source>
        <translation>Scanner settling, µs</translation>
    </message>
    <message>
        <source>Демпфирование, %</source>
        <translation>Damping, %</translation>
    </message>
    <message>
        <source>Часть фильма на этом выходе </source>
        <translation>Part of the show on this output </translation>
    </message>
    <message>
        <source>Весь кадр</source>
        <translation>Whole frame</translation>
    </message>
    <message>
        <source>Левый край, %</source>
        <translation>Left edge, %</translation>
    </message>
    <message>
        <source>Правый край, %</source>
        <translation>Right edge, %</translation>
    </message>
    <message>
        <source>Нижний край, %</source>
        <translation>Bottom edge, %</translation>
    </message>
    <message>
        <source>Верхний край, %</source>
        <translation>Top edge, %</translation>
    </message>
    <message>
        <source>Левый край части должен быть левее правого</source>
        <translation>The left edge of the part must lie left of the right edge</translation>
    </message>
    <message>
        <source>Нижний край части должен быть ниже верхнего</source>
        <translation>The bottom edge of the part must lie below the top edge</translation>
    </message>
    <message>
        <source>%1: отключён</source>
        <translation>%1: unplugged</translation>
    </message>
    <message>
        <source>%1 (%2), прошивка %3.%4
буфер %5 точек, до %6 точек в секунду</source>
        <translation>%1 (%2), firmware %3.%4
buffer of %5 points, up to %6 points a second</translation>
    </message>
    <message>
        <source>%1: не отвечает</source>
        <translation>%1: does not answer</translation>
    </message>
    <message>
        <source>Рисовать слепую зону мышью на картинке выхода</source>
        <translation>Draw a blind zone with the mouse on the output&apos;s picture</translation>
    </message>
    <message>
        <source>Щелчки ставят точки зоны, щелчок по первой точке замыкает её, Esc отменяет; точки зон перетаскиваются, правый щелчок в зоне убирает её</source>
        <translation>Clicks place the zone&apos;s points, a click on the first point closes it, Esc cancels; zone points can be dragged, a right click inside a zone removes it</translation>
    </message>
    <message>
        <source>Сетка искажения</source>
        <translation>Warp grid</translation>
    </message>
    <message>
        <source>Линейная</source>
        <translation>Bilinear</translation>
    </message>
    <message>
        <source>Плавная</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Точек на сторону</source>
        <translation>Points a side</translation>
    </message>
    <message>
        <source>Точка сетки: столбец, строка</source>
        <translation>Grid point: column, row</translation>
    </message>
    <message>
        <source>X, Y</source>
        <translation>X, Y</translation>
    </message>
    <message>
        <source>В сетке нет такой точки</source>
        <translation>The grid has no such point</translation>
    </message>
</context>
<context>
    <name>TStatusPanels</name>
    <message>
        <source>Кадр: 000</source>
        <translation>Frame: 000</translation>
    </message>
    <message>
        <source>Кадров: 000</source>
        <translation>Frames: 000</translation>
    </message>
</context>
<context>
    <name>TTimelineForm</name>
    <message>
        <source>Таймлайн</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>Открыть проект</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Вывести в ILDA</source>
        <translation>Export to ILDA</translation>
    </message>
    <message>
        <source> кадров/с</source>
        <translation> frames/s</translation>
    </message>
    <message>
        <source>Проекты шоу (*.orvproj)|*.orvproj</source>
        <translation>Show projects (*.orvproj)|*.orvproj</translation>
    </message>
    <message>
        <source>Файлы ILDA (*.ild)|*.ild</source>
        <translation>ILDA files (*.ild)|*.ild</translation>
    </message>
    <message>
        <source>Часы: %1; темп %2 ударов в минуту</source>
        <translation>Clock: %1; tempo %2 beats a minute</translation>
    </message>
</context>
<context>
    <name>TWindowGLForm</name>
    <message>
        <source>Иммитация лазера</source>
        <translation>Laser simulator</translation>
    </message>
</context>
<context>
    <name>UsbTransport</name>
    <message>
        <source>устройство не отвечает</source>
        <translation>the device does not answer</translation>
    </message>
    <message>
        <source>устройство отключено</source>
        <translation>the device was unplugged</translation>
    </message>
    <message>
        <source>нет прав на устройство (правило udev)</source>
        <translation>no permission for the device (udev rule)</translation>
    </message>
    <message>
        <source>устройство занято другой программой</source>
        <translation>the device is in use by another program</translation>
    </message>
    <message>
        <source>ошибка USB: %1</source>
        <translation>USB error: %1</translation>
    </message>
    <message>
        <source>USB недоступен (libusb не запустился)</source>
        <translation>USB is not available (libusb did not start)</translation>
    </message>
</context>
<context>
    <name>VideoTracing</name>
    <message>
        <source>%1: пустой диапазон кадров</source>
        <translation>%1: an empty range of frames</translation>
    </message>
    <message>
        <source>%1: FFmpeg не открывает файл</source>
        <translation>%1: FFmpeg cannot open the file</translation>
    </message>
    <message>
        <source>%1: в файле нет понятных потоков</source>
        <translation>%1: the file holds no stream FFmpeg knows</translation>
    </message>
    <message>
        <source>%1: в файле нет видео</source>
        <translation>%1: the file holds no video</translation>
    </message>
    <message>
        <source>%1: FFmpeg не декодирует это видео</source>
        <translation>%1: FFmpeg cannot decode this video</translation>
    </message>
    <message>
        <source>%1: кадр видео %2 × %3 точек</source>
        <translation>%1: a video frame of %2 × %3 pixels</translation>
    </message>
    <message>
        <source>%1: ни один кадр видео не обведён</source>
        <translation>%1: not one video frame was traced</translation>
    </message>
    <message>
        <source>%1: видео не читается: %2</source>
        <translation>%1: the video cannot be read: %2</translation>
    </message>
    <message>
        <source>модуль видео другой версии</source>
        <translation>the video module is of another version</translation>
    </message>
</context>
<context>
    <name>WholeValueField</name>
    <message>
        <source>Нужно целое число от %1 до %2</source>
        <translation>A whole number from %1 to %2 is needed</translation>
    </message>
</context>
</TS>
