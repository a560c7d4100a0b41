<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>选择颜色</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>每两周</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>每月</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>静默（默认）</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>详细（控制台）</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>详细（日志文件）</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>非常详细（控制台）</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>非常详细（日志文件）</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>调试（控制台）</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>调试（日志文件）</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>预览在左侧(&amp;L)</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>预览在右侧(&amp;V)</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>显示机构标志</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>默认(&amp;D)</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>深色(&amp;K)</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;（需要重启）&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>超时（秒）</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>始终允许缩放预览</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;（警告：勾选后预览&lt;br/&gt;可能不准确。）&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>使用系统原生颜色对话框</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>界面</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>网络更新</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>输出消息</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>定时更新失败时通知</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>勾选以使用系统原生颜色对话框，取消勾选则使用 Qt 的颜色对话框</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>选择文件</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;请选择滤镜&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>解析滤镜参数时出错

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;无参数&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>可用滤镜（%1）</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>可见</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>找不到此收藏项的原始滤镜
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>未知滤镜</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>重命名收藏项</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>删除收藏项</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>复制收藏项</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>添加到收藏</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;收藏&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>确定要删除以下收藏项吗？

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>选择文件夹</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>滤镜返回的第 %1 幅图像有 %2 个通道
（最多应为 4 个）</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>活动图层（默认）</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>活动图层及其下方图层</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>活动图层及其上方图层</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>所有可见图层</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>所有不可见图层</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>原位替换（默认）</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>新建图层</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>新建活动图层</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>新建图像</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>第 1 个输出（默认）</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>第 2 个输出</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>第 3 个输出</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>第 4 个输出</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>第 1 至第 2 个输出</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>第 1 至第 3 个输出</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>第 1 至第 4 个输出</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>所有输出</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>分组框</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>输入 / 输出</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>输入图层</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>输出模式</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>预览模式</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>输入 / 预览</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>输出 / 预览</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;（需要重启）&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>系统默认（%1）</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>互联网</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;从远程源下载滤镜定义&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;启用/禁用预览&lt;br/&gt;(Ctrl+P)&lt;br/&gt;（在预览图像上单击右键可即时切换）&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>设置...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>全屏(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>添加到收藏</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>将参数重置为默认值</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>复制 V&apos;AMO 命令到剪贴板</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>重命名收藏项</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>删除收藏项</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>全部展开/折叠</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;：适用于 GIMP 的 vamo 语言图像滤镜，&lt;br/&gt;由 vamo_qt 开发者编写和维护。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>选择模式</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>更新滤镜</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>导入收藏</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>是否从以下文件导入收藏？&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>不再询问</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>无法完成滤镜更新</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>滤镜定义已更新。</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>无需下载。</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>由于以下错误，&lt;br&gt;更新未能完成：&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>更新错误</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>更新完成</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>vamo 命令正在运行。&lt;br&gt;确定要关闭插件吗？</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>正在等待已取消的任务...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Ctrl+Return</source>
        <translation>Ctrl+Return</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>V&apos;AMO-Qt 插件进度</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>正在更新滤镜...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[正在处理 %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>V&apos;AMO-Qt 插件进度</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[正在处理 %1]</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[正在处理 %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>在滤镜列表中搜索（%1）</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>已拒绝不安全的地址：%1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>下载 %1 时出错（文件过大）</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>下载 %1 时出错&lt;br/&gt;错误 %2：%3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>下载 %1 时出错（空文件？）</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>无法读取/解压 %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>创建文件 %1 时出错</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>写入文件 %1 时出错</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>下载超时：%1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>滤镜返回的第 %1 幅图像有 %2 个通道（最多应为 4 个）</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>滤镜返回的第 %1 幅图像有 %2 个通道
（最多应为 4 个）</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>重置缩放</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>警告：预览可能不准确（缩放比例已更改）</translation>
    </message>
</context>
</TS>
