// A run shared as a link: the page's address with "#run=" and the run file in base64url. Once the
// player's first tap has started the game (and with it the sound), the run plays at once; a run
// watched changes no progress. The page calls started() when the game begins to play.
'use strict';
(function () {
  const match = /[#&]run=([A-Za-z0-9_-]+)/.exec(location.hash);
  window.vantorelReplay = {
    link: match ? match[1] : null,
    refused: false,
    started(Module) {
      // Links the game makes point back at this page.
      Module.ccall('vantorel_set_site', null, ['string'], [location.origin + location.pathname]);
      if (!this.link) return;
      const link = this.link;
      this.link = null;
      this.refused = Module.ccall('vantorel_watch_link', 'number', ['string'], [link]) !== 1;
      // A reload plays the game, not the same run again.
      history.replaceState(history.state, '', location.pathname + location.search);
    },
  };
})();
