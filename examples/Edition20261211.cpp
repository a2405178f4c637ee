// The edition of 11 December 2026: the front page (the port's record year, school hours,
// a bookshop's advertisement, the old street reopened, the marathon, the first snow,
// new flights, vegetable prices and a gas company's notice across the foot) and page
// A02 (the port story continued, opera for the villages, pocket parks, the power grid
// in winter with a chart placed as an embedded EPS document, new community clinics and
// a motor show's half-page advertisement).
#include "examples/Editions.h"

#include <algorithm>

namespace examples {
namespace {

// Left edges of columns 0 to 4, and the widths of one, two, three and all columns, in layout
// units.
const double c0 = ColumnLeft(0), c1 = ColumnLeft(1), c2 = ColumnLeft(2), c3 = ColumnLeft(3), c4 = ColumnLeft(4);
const double kOneColumn = kColumnWidth, kTwoColumns = ColumnsWidth(2), kThreeColumns = ColumnsWidth(3);
const double kAllColumns = ColumnsWidth(kColumns);
// Lowest y any span flows to, which keeps story text above the footer's rule at 9435.
constexpr double kFoot = 9280;
// Gap between a headline's last line and the text, photo or chart under it.
constexpr double kAfterHead = 80;

// Spans of `count` columns from `first`, all from `top`.
std::vector<ColumnSpan> Columns(int first, int count, double top) {
    std::vector<ColumnSpan> spans;
    // Each span runs from top to kFoot; callers lower a span's top afterwards where a photo sits
    // over it, and Flow ends the text at a common level above kFoot.
    for (int c = first; c < first + count; ++c) spans.push_back({ColumnLeft(c), top, kFoot});
    return spans;
}

// Lines centred in a box, each of its size, with a gap after each; returns the y below.
double CentredLines(NewspaperPage& page, int story, double left, double width, double y,
                    std::initializer_list<std::pair<int, const char*>> lines) {
    // Lines at kHeadSize or above take the heavy face and are marked as titles; smaller ones take
    // the plain face. Size numbers compare as glyph sizes because kSizeTable grows with the
    // number. The next line's y is this line's glyph bottom plus 60.
    for (const auto& [size, text] : lines)
        y = page.CentredLine(story, size >= kHeadSize ? "JBHGCUH" : "JBHGHT", size, left, width, y, text,
                             size >= kHeadSize) +
            60;
    return y;
}

// Builds page A01 from the top down. Each block's y comes from the bottom returned by the block
// above it. Each row starts 110 below the lowest of the blocks it follows, with a story rule 50
// above that row.
EditionPage FrontPage() {
    NewspaperPage p;
    const double top = Masthead(p, "2026年12月11日  星期五", "今日8版  第21457号", "晴  -4℃～3℃");

    // The lead story: its photo heads the left-hand two of its four columns.
    double y = Head(p, 1, c0, ColumnsWidth(4), top,
                    {"一季度舱位已基本订满",
                     {"江城港集装箱吞吐量创新高"},
                     kTopHeadSize,
                     "今年累计突破二百万标准箱  同比增长百分之十五"}) +
               kAfterHead;
    // The photo covers columns 0 and 1 under the headline; its caption takes story 1's caption
    // number, and the text resumes 100 below the caption.
    const double underPort = CaptionedPhoto(p, kCaptionStories + 1, c0, y, kTwoColumns, 1000, "port",
                                            "货轮在江城港阳逻港区装卸集装箱。  本报记者  马骏  摄") +
                             100;
    std::vector<ColumnSpan> spans = Columns(0, 4, y);
    // Only the two columns under the photo start lower; columns 2 and 3 start right under the
    // headline, and Flow balances all four to one end.
    spans[0].top = spans[1].top = underPort;
    double end = p.Flow(
        1, spans,
        {"本报讯（记者  马骏）12月10日上午，随着一艘满载汽车零部件的货轮驶离阳逻港区，江城港今年集装箱吞吐量突破"
         "二百万标准箱，创历史新高。",
         "港务集团负责人介绍，今年港口新开通了至东南亚的三条直航航线，江海联运的运输时间比过去缩短了四天，不少沿海"
         "企业也把货物转到江城港中转。目前，港区明年一季度的舱位预订已基本排满。",
         "在阳逻港区的调度中心，大屏幕上实时显示着每一艘船舶的位置和每一个集装箱的去向。调度员小刘告诉记者，"
         "今年港区启用了智能理货系统，一艘船的装卸时间比过去缩短了三分之一，高峰时每天进出港的集装箱超过八千个。",
         "为了应对持续增长的货量，港区新建的三号码头将于明年投入使用，届时年通过能力将再增加八十万标准箱。"});
    const std::string jump = "（下转第2版）";
    // The jump line is flush with column 3's right edge and sits 30 below the text; its bottom
    // becomes the story's end, so the next row clears it.
    end = p.Line(1, "JBHGKT", kSmallSize, c3 + kOneColumn - TextWidth(Gbk(jump), SizeOf(kSmallSize)), end + 30, jump);

    // Down the right-hand column: school hours and a bookshop's advertisement.
    y = Head(p, 2, c4, kOneColumn, top, MainTitle({"中小学实行", "冬季作息"}, kColumnHeadSize)) + kAfterHead;
    const double schoolEnd =
        p.Flow(2, Columns(4, 1, y),
               {"本报讯（记者  郑雨）市教育局日前发布通知，自12月14日起，全市中小学实行冬季作息时间，上午到校时间推迟"
                "二十分钟，下午放学时间相应提前。",
                "通知要求各校保证学生每天校园体育活动时间不少于一小时，并做好教室通风和取暖设施的安全检查。"});
    // The advert box starts 120 below the school story, and its lines start 50 inside it. Adverts
    // and notices use story numbers 90 and up, apart from stories and captions.
    const double shopTop = schoolEnd + 120;
    const double shopEnd = CentredLines(p, 90, c4, kOneColumn, shopTop + 50,
                                        {{kHeadSize, "江城书城"},
                                         {kLeadSize, "冬日读书季"},
                                         {kBodySize, "全场图书八折"},
                                         {kBodySize, "满百元送书签"},
                                         {kSmallSize, "营业时间  9:00-21:00"},
                                         {kSmallSize, "中山大道88号"}}) +
                           30;
    // The 30 added above, with CentredLines' own 60 gap, leaves 90 between the last glyph and the
    // box's foot. The box is added after its lines, but PostScript() paints boxes before text, so
    // the tint lies beneath them.
    p.Add(BoxPiece{c4, shopTop, kOneColumn, shopEnd - shopTop, true});

    // The second row: the old street and the marathon.
    const double row = std::max({end, underPort, shopEnd}) + 110;
    StoryRule(p, c0, kAllColumns, row - 50);
    y = Head(p, 3, c0, kThreeColumns, row, MainTitle({"汉正老街修缮后重新开放"})) + kAfterHead;
    // The street photo stands in column 2, the third of the story's columns, so only that span
    // starts under its caption.
    const double underStreet =
        CaptionedPhoto(p, kCaptionStories + 3, c2, y, kOneColumn, 800, "street", "修缮后的汉正老街。  吴静  摄") + 100;
    spans = Columns(0, 3, y);
    spans[2].top = underStreet;
    const double streetEnd =
        p.Flow(3, spans,
               {"本报讯（通讯员  吴静）经过一年的修缮，有百年历史的汉正老街昨日重新开放。修缮工程保留了街道原有的青石板"
                "路面和四十余栋老建筑的外立面，同时改造了地下管网和消防设施。",
                "开街当天，不少老街坊回来寻找记忆中的老字号，街边的糖画摊前排起了长队。七十二岁的张婆婆在这条街上住了"
                "一辈子，她说：“房子还是老样子，可住着比以前舒服多了，下雨天再也不怕屋里漏水了。”",
                "据介绍，老街将引入非遗工坊、老字号餐饮和特色书店等业态，沿街的二十多户居民也可以在自家门前开设小店。"
                "区文旅局表示，老街不收门票，每晚十点前对游客开放。"});
    // The marathon headline shares the row's y with the street headline, over columns 3 and 4.
    y = Head(p, 4, c3, kTwoColumns, row, MainTitle({"江城马拉松报名开启"})) + kAfterHead;
    const double marathonEnd = p.Flow(
        4, Columns(3, 2, y),
        {"本报讯（记者  马骏）2027江城马拉松将于明年3月26日鸣枪开跑，报名通道今日开启。本届赛事设全程、半程和健康跑"
         "三个项目，总规模三万人，赛道途经长江大桥、江滩公园和汉正老街。",
         "组委会提醒，全程项目的报名者须提供近两年内的完赛成绩证明，抽签结果将于明年1月公布。"});

    // The first snow across the page, and a gas company's notice across its foot.
    const double snowTop = std::max({streetEnd, underStreet, marathonEnd}) + 110;
    // The snow story spans all columns, so it starts 110 below the lowest of the street text, the
    // street photo and the marathon.
    StoryRule(p, c0, kAllColumns, snowTop - 50);
    y = Head(p, 5, c0, kAllColumns, snowTop, MainTitle({"今冬首场雪预计周末到来"})) + kAfterHead;
    const double snowEnd = p.Flow(
        5, Columns(0, 5, y),
        {"本报讯（记者  马骏）据市气象台预报，受寒潮影响，本周六夜间到周日，我市将迎来今冬首场降雪，局部地区有中雪，"
         "最低气温零下六度。",
         "交通部门已在城区主要桥梁和高架路段储备融雪物资，环卫部门将在降雪期间加派人手，确保主干道畅通。气象部门"
         "提醒，雪天路滑，市民出行尽量选择公共交通，驾车要减速慢行。"});
    // The briefs row starts 110 below the snow story; the flights story takes columns 0 to 2 and
    // the prices story takes 3 and 4, both from this y.
    const double briefsTop = snowEnd + 110;
    StoryRule(p, c0, kAllColumns, briefsTop - 50);
    y = Head(p, 6, c0, kThreeColumns, briefsTop, MainTitle({"江城机场新开三条国际航线"})) + kAfterHead;
    const double flightsEnd = p.Flow(
        6, Columns(0, 3, y),
        {"本报讯（记者  黄晓东）江城天河机场冬航季新开通至曼谷、新加坡和首尔的三条国际客运航线，每周共计十四个往返"
         "航班。至此，江城机场的国际和地区航线增加到二十六条。机场方面表示，春节前后还将加密热门航线的航班。"});
    y = Head(p, 7, c3, kTwoColumns, briefsTop, MainTitle({"蔬菜供应充足  价格平稳"})) + kAfterHead;
    const double marketEnd = p.Flow(
        7, Columns(3, 2, y),
        {"本报讯（通讯员  何伟）寒潮来临前，市商务局组织各大批发市场和超市增加储备，目前全市蔬菜日上市量达到八千吨。"
         "记者昨日在多家农贸市场看到，白菜、萝卜等大宗蔬菜每斤一元左右，与上周基本持平。"});
    // The notice box fills the page from 140 under the lower brief down to kFoot.
    const double noticeTop = std::max(flightsEnd, marketEnd) + 140;
    p.Add(BoxPiece{c0, noticeTop, kAllColumns, kFoot - noticeTop, true});
    // Its lines start 380 above the box's vertical midpoint.
    CentredLines(p, 91, c0, kAllColumns, (noticeTop + kFoot) / 2 - 380,
                 {{kBigHeadSize, "安全用气  温暖过冬"},
                  {kBodySize, "定期检查燃气软管  发现漏气及时关阀开窗  切勿在燃气表附近堆放杂物"},
                  {kSubSize, "江城燃气  24小时服务热线  96777"}});

    // Footer adds the publisher's line and its rule below kFoot.
    Footer(p);
    return {"A01", std::move(p)};
}

// Builds page A02. A pair of columns on the left and three columns on the right share the top, a
// second row follows the lowest of them, and a half-page advert runs down to kFoot. The page
// carries a chart, so S2() throws for it and only PostScript() can write it.
EditionPage InsidePage() {
    NewspaperPage p;
    const double top =
        PageHeader(p, "A02", "要闻", "2026年12月11日  星期五", "责任编辑：刘畅  美术编辑：张军  校对：李青");

    // The front page's lead story continued, and opera for the villages under it.
    double y = Head(p, 1, c0, kTwoColumns, top + 40, MainTitle({"江城港集装箱吞吐量创新高"})) + kAfterHead;
    // The continued-from line sits at the head of column 0; that column's text starts 50 below it,
    // and column 1's starts at the headline's foot.
    const double afterJump = p.Line(1, "JBHGKT", kSmallSize, c0, y, "（上接第1版）") + 50;
    std::vector<ColumnSpan> spans = Columns(0, 2, y);
    spans[0].top = afterJump;
    const double portEnd =
        p.Flow(1, spans,
               {"港口吞吐量的增长，也带动了周边物流产业的发展。目前，阳逻港区周边已经聚集物流企业一百二十余家，今年新增"
                "就业岗位约三千个。",
                "市交通运输局表示，将加快建设港区铁路专用线，进一步打通铁水联运的“最后一公里”，让更多货物从江城出发，"
                "通江达海。"});
    // The rule sits 60 below the port story, and the opera headline 120 below it, over the same
    // two columns.
    StoryRule(p, c0, kTwoColumns, portEnd + 60);
    y = Head(p, 4, c0, kTwoColumns, portEnd + 120, MainTitle({"文艺院团送戏下乡"})) + kAfterHead;
    const double operaEnd =
        p.Flow(4, Columns(0, 2, y),
               {"本报讯（记者  郑雨）本月起，市京剧院、汉剧院等六家文艺院团将分赴各区乡镇，开展送戏下乡演出八十场。"
                "演出剧目包括传统戏和新创现代戏，农村群众在家门口就能看到专业演出。"});

    // An empty lead makes Head skip the lead line; the main title uses the big size, and a
    // subtitle follows it.
    y = Head(p, 2, c2, kThreeColumns, top + 40,
             {"", {"街角空地变身口袋公园"}, kBigHeadSize, "三座新公园日前建成开放"}) +
        kAfterHead;
    const double underPark = CaptionedPhoto(p, kCaptionStories + 2, c2, y, kTwoColumns, 1000, "park",
                                            "市民在建设路口袋公园休闲。  本报记者  周敏  摄") +
                             100;
    // The photo covers columns 2 and 3, so those spans start under its caption, while column 4
    // starts at the headline's foot.
    const double parkEnd =
        p.Flow(2, {{c2, underPark, kFoot}, {c3, underPark, kFoot}, {c4, y, kFoot}},
               {"本报讯（记者  周敏）位于中山大道、建设路和友谊路的三座口袋公园日前建成开放。这些公园利用街角的闲置地块"
                "改造而成，面积虽小，却设置了座椅、健身器材和儿童游乐设施。",
                "附近居民说，饭后下楼就能散步，生活方便了不少。市园林局表示，明年还将建设口袋公园二十座，让市民出门"
                "五分钟就能走进绿地。",
                "记者在建设路口袋公园看到，几位老人正围坐在树下下象棋，一旁的滑梯上孩子们玩得正欢。公园的设计方案曾在"
                "社区公开征求意见，居民提出的增设饮水点、延长照明时间等建议都被采纳。"});

    // The second row: the power grid with its chart, and the clinics.
    const double row = std::max({operaEnd, parkEnd, underPark}) + 110;
    // The row starts 110 below the lowest of the opera story, the park story and the park photo.
    StoryRule(p, c0, kAllColumns, row - 50);
    y = Head(p, 3, c0, kThreeColumns, row, MainTitle({"用电负荷创新高  电网启动保供措施"})) + kAfterHead;
    // The chart stands under the headline between the story's two columns.
    p.Add(ChartPiece{c1, y, kOneColumn, 1150, "load.eps", {0.55, 0.6, 0.72, 0.8, 0.93}});
    // The caption starts 40 below the 1150-high chart, the same gap CaptionedPhoto leaves under a
    // photo.
    const double underChart = p.Wrapped(kCaptionStories + 3, "JBHGKT", kSmallSize, c1, y + 1190, kOneColumn,
                                        "本周每日最高用电负荷  制图：张军");
    // Story 3 flows only in columns 0 and 2, skipping column 1, where the chart stands.
    const double powerEnd =
        p.Flow(3, {{c0, y, kFoot}, {c2, y, kFoot}},
               {"本报讯（通讯员  钱峰）随着气温下降，全市用电负荷持续走高。12月10日晚，最高用电负荷达到一千一百万千瓦，"
                "创今冬新高。",
                "供电公司已安排抢修队伍一百二十支，对城区重要线路实行每日巡检，并在医院、供水等重要用户处配备应急电源，"
                "确保居民冬季用电安全稳定。",
                "供电公司提醒，取暖设备功率较大，居民不要在同一个插座上同时使用多台大功率电器；家中线路老化的，可以拨打"
                "供电服务热线预约免费检查。"});
    // The clinics story shares the row's y, over columns 3 and 4.
    y = Head(p, 5, c3, kTwoColumns, row, MainTitle({"十家社区医院投入使用"})) + kAfterHead;
    const double clinicEnd =
        p.Flow(5, Columns(3, 2, y),
               {"本报讯（记者  郑雨）今年我市新建的十家社区卫生服务中心日前全部投入使用，每家中心都配备了全科诊室、康复"
                "理疗室和药房，居民在家门口就能看病拿药。",
                "市卫健委介绍，到明年年底，全市将实现社区卫生服务中心步行十五分钟可达。"});

    // A motor show's half-page advertisement.
    const double adTop = std::max({powerEnd, underChart, clinicEnd}) + 140;
    // The advert box runs from 140 below the row's lowest block to kFoot.
    p.Add(BoxPiece{c0, adTop, kAllColumns, kFoot - adTop, true});
    y = CentredLines(p, 92, c0, kAllColumns, adTop + 100,
                     {{kBigHeadSize, "第十二届江城国际汽车展览会"}, {kHeadSize, "12月18日至22日  江城国际博览中心"}});
    // The photo spans columns 1 to 3 from 40 under the title lines; its height ends it at kFoot -
    // 860, 100 above the closing lines at kFoot - 760.
    p.Add(PhotoPiece{c1, y + 40, ColumnsWidth(3), kFoot - y - 900, "car"});
    CentredLines(p, 92, c0, kAllColumns, kFoot - 760,
                 {{kSubSize, "新能源整车  智能驾驶  汽车文化"},
                  {kBodySize, "展出面积十万平方米  参展品牌一百二十个  网上购票八折优惠"},
                  {kSmallSize, "购票热线：027-85559999  主办：江城市贸促会  江城日报社"}});

    Footer(p);
    return {"A02", std::move(p)};
}

}  // namespace

// Pages go out in reading order, front page first.
std::vector<EditionPage> EditionOf11December() {
    std::vector<EditionPage> pages;
    pages.push_back(FrontPage());
    pages.push_back(InsidePage());
    return pages;
}

}  // namespace examples
